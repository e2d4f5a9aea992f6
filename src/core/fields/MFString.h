#pragma once

#include "core/fields/MF.h"

#include <string>
#include <vector>

namespace core {

// A list of UTF-8 strings; takes MFURL values as their URL strings.
class MFString final : public MF<std::string> {
public:
    MFString() = default;
    explicit MFString(const std::vector<std::string>& values) : MF(values) {}
    explicit MFString(const std::string& value) { m_values.push_back(value); }
    MFString(const MFString& other) : MF(other) {}
    MFString& operator=(const MFString& other) {
        MF::operator=(other);
        return *this;
    }

    // From an MFString or an MFURL: copies and sends the event; anything else is ignored.
    MFString& SetValue(const NodeField& source) {
        NodeField::SetValue(source);
        return *this;
    }
};

} // namespace core
