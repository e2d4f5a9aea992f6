#pragma once

namespace core {

// What external scene-access clients are told through the browser context: a new world became current
// (event id 0).
class BrowserEventListenerBase {
public:
    BrowserEventListenerBase() = default;
    BrowserEventListenerBase(const BrowserEventListenerBase&) = delete;
    BrowserEventListenerBase& operator=(const BrowserEventListenerBase&) = delete;
    virtual ~BrowserEventListenerBase();

    virtual void BrowserChanged(int eventId) = 0;
};

} // namespace core
