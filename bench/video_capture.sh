#!/bin/bash
# Pictures per second through the capture front end, direct and fitted into
# 720x480, against the design's cap of 100 per second, and the consumer's
# copy cost per picture as a ratio to one memcpy of the picture's size.
# Usage: bench/video_capture.sh [build-dir] [seconds per rate]
set -euo pipefail
build="${1:-build}"
"$build/video_capture" "${2:-3}"
