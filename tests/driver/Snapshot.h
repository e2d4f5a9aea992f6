#pragma once

#include <string>
#include <utility>
#include <vector>

namespace worldload {

struct SnapshotOptions {
    std::string url;
    std::string outputPath;
    int width = 640;
    int height = 480;
    // The world runs a player frame every 1/60 s from the load to this many seconds.
    double seconds = 0.0;
    // Whole-number settings given to the browser before the load (path, value).
    std::vector<std::pair<std::string, int>> settings;
    // Settings that hold a flag (path, value).
    std::vector<std::pair<std::string, bool>> flags;
    // Whether the log is also written to standard error as it comes; the program prints it once itself.
    bool echoLog = true;
};

enum class SnapshotResult : int { Written = 0, LoadFailed = 1, NoContext = 2, WriteFailed = 3 };

// Loads the world as the player does, renders it offscreen through the engine's capture path and writes the
// last frame as a PNG. The world's log lines are written to `log`.
SnapshotResult TakeSnapshot(const SnapshotOptions& options, std::string& log);

// Writes rows of RGB bytes, given bottom-up as the GL reads them, as a PNG; false when the file cannot be
// written.
bool WriteRgbPng(const std::string& path, const unsigned char* bottomUpRgb, int width, int height);

} // namespace worldload
