#pragma once

// FFmpeg's headers declare C functions without saying so.
extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}
