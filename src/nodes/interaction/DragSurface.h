#pragma once

#include <cmath>

namespace core {

// Where the ray O + t·D meets a surface given as a·t² + b·t + c = 0: the hit in front of the eye, or of
// two such hits the one for which distanceToTrack is smaller (the first on a tie). False without a hit,
// also for a = 0, a ray that runs along the surface's axis.
template <class Distance>
bool NearestSurfaceHit(float a, float b, float c, Distance distanceToTrack, float& t) {
    if (a == 0)
        return false;
    const float disc = b * b - 4 * a * c;
    if (disc < 0)
        return false;
    const float root = std::sqrt(disc);
    const float t1 = (-b - root) / (2 * a);
    const float t2 = (-b + root) / (2 * a);
    if (t1 < 0) {
        if (t2 < 0)
            return false;
        t = t2;
        return true;
    }
    if (t2 < 0) {
        t = t1;
        return true;
    }
    t = distanceToTrack(t2) < distanceToTrack(t1) ? t2 : t1;
    return true;
}

} // namespace core
