#pragma once

#include <string>

namespace core {

// Runs a script's top level in V8 on a stand-in Script node; the result is every printed and reported line,
// joined by " | " as the own interpreter's snippet runs join theirs.
std::string RunV8Snippet(const std::string& source);

} // namespace core

namespace core {

// Runs one of the own interpreter's snippets again in V8: the outputs must agree, unless the snippet is listed
// among those whose result differs by design (V8 follows the language where the own interpreter keeps the
// browser's number formats and dialect).
void ExpectSameInV8(const std::string& source, const std::string& ownOutput);

} // namespace core
