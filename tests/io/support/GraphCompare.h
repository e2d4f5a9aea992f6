#pragma once

#include <string>

namespace core {
class MFGenericNode;
}

namespace iotest {

// Compares two scene graphs node by node and field by field: type names, DEF names, every field a
// file can set (inputOutput and initializeOnly), child nodes recursively, shared nodes shared alike,
// prototype instances through their bodies, and the routes that lead into each node. Answers an empty
// text when both are equal, else the path to the first difference.
std::string CompareGraphs(const core::MFGenericNode& a, const core::MFGenericNode& b);

} // namespace iotest
