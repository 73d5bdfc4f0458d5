// The capture front end: one open camera per process, a capture thread that
// polls it every 10 ms and copies each new picture into a three-slot ring,
// and the consumer side that hands the oldest waiting picture to a frame,
// straight when the sizes agree, otherwise centred on a grey border.
// Every video_ call comes from one thread (the caller's); only the capture
// thread runs beside it.
#ifndef ZIVO_CAPTURE_VIDEO_CAPTURE_H
#define ZIVO_CAPTURE_VIDEO_CAPTURE_H

#include "capture/camera_engine.h"
#include "frames/frame.h"

#include <string>

// Chooses, initialises and starts a camera (kind 4: the file camera alone,
// any other: the digitizer first) and starts the capture thread. An open
// front end closes its camera first. 1, or 0 after "NO CAMERA FOUND".
int video_open(const char* configFile, int kind);
// Ends the capture thread, then stops, closes and destroys the camera and
// releases the ring and the consumer buffer. Nothing when none is open.
void video_close();
// Opening in two halves, for a host whose window must not wait on a camera:
// another thread finds, initialises and starts the camera (what video_open
// does before its buffers), then the caller's thread takes it over here,
// the front end owning it from then on. An open front end closes its camera
// first. 1, or 0 when its pictures are refused (the camera is then closed
// and destroyed).
int video_adopt(CameraEngine* camera);
// Ends the capture thread and hands the open camera over, neither stopped
// nor closed, so that a lost camera can be closed on another thread; null
// when none is open.
CameraEngine* video_release();
// The source the cameras opened from now on take their pictures from, in
// place of ZIVO_VDIG_SOURCE ("" goes back to it).
void video_setSource(const std::string& value);
// The last source a camera was opened from, as a value that opens that
// same camera again (see video_setSource); "" before any.
std::string video_sourceName();
// Fills the frame with the oldest waiting picture, waiting for one while
// the camera runs: 1, or 0 when no camera is open or it has stopped with
// nothing left in the ring.
int video_getframe(zivo::Frame* frame);
// How video_getframe fits a picture into a frame of another size: centred,
// cropped where larger and on grey where smaller (at start), or, for a host
// that keeps its animation smaller than a large camera, scaled down to fit
// with its aspect kept (a smaller picture is still centred on grey).
enum class VideoFit { Centre, Scale };
void video_set_fit(VideoFit fit);
// Every picture video_getframe gives turned `degrees` clockwise (0, 90, 180,
// 270), for a camera mounted on its side; video_lastframe gives it turned
// too, at the turned size video_turned_w() x video_turned_h().
void video_set_turn(int degrees);
int video_turn();
int video_turned_w();
int video_turned_h();
// The camera picture that the last video_getframe fitted into a frame of
// another size, whole and at the camera's size, copied into `frame` (of the
// camera's size): 1, or 0 when the last picture went straight into its
// frame, none came yet, or the frame's size is not the camera's.
int video_lastframe(zivo::Frame* frame);
// Picture size of the camera; before any camera, 720 x 480 after a message.
int video_w();
int video_h();
// Starts the camera again (not the thread): the running flag afterwards.
bool video_startReceive();
// Stops the camera; the capture thread ends at its next poll.
void video_stopReceive();
// Start a capture thread (ending a previous one first), or end it and wait
// for it.
void video_startThread();
void video_stopThread();
// True when video_getframe would return at once: a picture is waiting, or
// no camera is open or running to send one. A host that must stay
// responsive asks this before it draws the live view.
bool video_frameReady();
// The open camera's own settings dialog, with the capture thread held off
// the device meanwhile. Nothing when no camera is open.
void video_showSettingsDialog();
// True when a camera is open and grabbing.
bool video_cameraRunning();
// True when a camera is open and has a settings dialog to show.
bool video_hasSettingsDialog();
// Thread mode on, 1 ms base polling period.
void init_vars();
void sleep_for_video(int microseconds);

// Waits up to max_microseconds for a picture: 1 when one waits in the ring
// (video_getframe then returns at once), -1 when none will come (no camera
// open, or it has stopped and the ring is empty), 0 when the time ran out
// while the camera still runs. The window's thread never waits longer.
int video_waitframe(int max_microseconds);
// The largest camera picture the front end takes, in pixels (8192 x 8192):
// a larger one is refused with a message rather than allocated.
constexpr long long kMaxCameraPixels = 8192LL * 8192LL;

// ---- For tests and tools ------------------------------------------------------
// Where video_open gets its camera: CameraTool::setCamera unless replaced
// (null puts it back). The front end owns what the factory returns.
using VideoCameraFactory = CameraEngine* (*)(const char* configFile, int kind);
void video_set_camera_factory(VideoCameraFactory factory);
// How both threads pause (usleep unless replaced; null puts it back). Set
// it while no camera is open.
using VideoSleepFunction = void (*)(int microseconds);
void video_set_sleep(VideoSleepFunction sleep);

#endif
