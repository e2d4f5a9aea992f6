#pragma once

namespace core {

// The root of every scene walk.
class NodeVisitorBase {
public:
    NodeVisitorBase() = default;
    NodeVisitorBase(const NodeVisitorBase&) = default;
    NodeVisitorBase& operator=(const NodeVisitorBase&) = default;
    virtual ~NodeVisitorBase();
};

} // namespace core
