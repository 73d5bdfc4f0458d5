/*
 * Keeps the one open camera, the last photograph and the last open failure behind a single mutex,
 * with counters by which readers notice a change.
 */
#include "stills_camera/open_camera.h"

#include <mutex>

namespace stills {

namespace {

std::mutex lock;
std::shared_ptr<StillsCamera> current;    // under lock
unsigned long published = 0;              // under lock
std::string still;                        // under lock
unsigned long stillNumber = 0;            // under lock
int openFailure = 0;                      // under lock

}  // namespace

void publishCamera(std::shared_ptr<StillsCamera> camera)
{
    std::lock_guard<std::mutex> guard(lock);
    // A null camera leaves the count and the failure code alone, so closing does not look like a
    // reopening.
    if (camera) {
        ++published;
        openFailure = 0;
    }
    current = std::move(camera);
}

std::shared_ptr<StillsCamera> openCamera()
{
    std::lock_guard<std::mutex> guard(lock);
    return current;
}

unsigned long openCameraNumber()
{
    std::lock_guard<std::mutex> guard(lock);
    return published;
}

void noteOpenFailure(int err)
{
    std::lock_guard<std::mutex> guard(lock);
    openFailure = err;
}

int lastOpenFailure()
{
    std::lock_guard<std::mutex> guard(lock);
    return openFailure;
}

void publishStill(const std::string& jpeg)
{
    std::lock_guard<std::mutex> guard(lock);
    still = jpeg;
    ++stillNumber;
}

bool newerStill(unsigned long& seen, std::string& jpeg)
{
    std::lock_guard<std::mutex> guard(lock);
    // A reader starting with seen at 0 gets nothing before the first still, since both numbers are
    // 0; on false, seen and jpeg stay unchanged.
    if (stillNumber == seen || still.empty())
        return false;
    seen = stillNumber;
    jpeg = still;
    return true;
}

}  // namespace stills
