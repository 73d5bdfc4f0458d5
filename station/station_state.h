// What the station is showing and holding, as the commands and the control
// connection's "status" see it.
#ifndef ZIVO_STATION_STATION_STATE_H
#define ZIVO_STATION_STATION_STATE_H

struct StationState {
    int captures = 0;  // lines of take.txt
    int frames = 0;    // the sum of their durations
    int rate = 24;     // frames a second
    int rotation = 0;  // the take's turn, degrees clockwise
    int selected = 0;  // the capture chosen in the strip, from 1; 0 for the live cell
    int next_duration = 1;  // of the captures to come
    bool live = true;       // the camera's picture, not memory view
    bool playing = false;
    bool camera_lost = false;
    bool onion = false;
    int onion_layers = 1;
    bool flicker = false;
    bool loop = false;
    bool mirror_x = false;
    bool mirror_y = false;
    unsigned guides = 0;
    bool stills_locked = false;
    bool interval = false;  // interval capture runs
    // A dialog or a long command (an export writing) has the window: only
    // the keyboard reaches it, and not even that until it ends.
    bool busy = false;
};

#endif
