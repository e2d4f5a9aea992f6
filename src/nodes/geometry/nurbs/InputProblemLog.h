#pragma once

#include <string>

namespace core {

class NodeBase;

// Logs why a node's inputs cannot be used, as a content message, once per new problem:
// an animation that keeps sending fractions to a broken interpolator logs one line.
class InputProblemLog {
public:
    void Report(const NodeBase& node, const std::string& problem);
    // The inputs were usable again; the next problem is new.
    void Clear() { m_last.clear(); }

private:
    std::string m_last;
};

} // namespace core
