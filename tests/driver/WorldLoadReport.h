#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace worldload {

// What loading one world gave: whether the load succeeded, the log lines it wrote, and the nodes
// of the graph (each node once, by type name).
struct WorldLoadReport {
    std::string url;
    bool loaded = false;
    std::vector<std::string> logLines;
    uint64_t nodeCount = 0;
    uint64_t errorCount = 0;
    uint64_t warningCount = 0;
    std::map<std::string, uint64_t> nodesByType;

    // The log lines, then "nodes: N  errors: E  warnings: W", then one "  Type: count" line per type.
    std::string Format() const;
};

struct LoadOptions {
    // Fetch and read the Inline scenes too, recursively, as the player does before its first frame.
    bool loadInlines = true;
};

// Loads the world at the URL or path into a fresh browser context, as the player does before it
// first draws it (content messages on), and reports on it.
WorldLoadReport LoadWorld(const std::string& url, const LoadOptions& options = LoadOptions());

} // namespace worldload
