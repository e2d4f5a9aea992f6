#pragma once

#include <string>

namespace core {
class MFGenericNode;
}

namespace iotest {

// Compares two scene graphs node by node and field by field: type names, DEF names, every field a
// file can set (inputOutput and initializeOnly), child nodes recursively, shared nodes shared alike,
// prototype instances through their bodies, loaded Inline scenes, and the routes that lead into each
// node. Answers an empty text when both are equal, else the path to the first difference.
std::string CompareGraphs(const core::MFGenericNode& a, const core::MFGenericNode& b);
// The same for a graph and its reading back from a written file: numbers count as equal when they
// give the same text in the writers' six-digit number form.
std::string CompareWrittenGraphs(const core::MFGenericNode& written, const core::MFGenericNode& readBack);

} // namespace iotest
