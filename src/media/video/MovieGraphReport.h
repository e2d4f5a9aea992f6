#pragma once

#include <string>
#include <vector>

namespace core {

class BrowserContext;

// What the content-information log says about how a movie is decoded: one line with what the file's
// demuxer can do when seeking, and one line per decoded stream with the chain from the file to the
// renderer that takes its output ("name -> (Major:Subtype) -> name ...").
struct MovieGraphReport {
    std::string capabilities;
    std::vector<std::string> chains;
};

// False when FFmpeg cannot open the file; the report is then empty.
bool DescribeMovieGraph(const std::string& path, MovieGraphReport& report);

// Writes the report to the log while "config/interface/contentInfo" is on; nothing otherwise.
void LogMovieGraph(BrowserContext* browser, const std::string& path);

} // namespace core
