#pragma once

#include "core/abstract/TimeDependentBase.h"
#include "core/fields/SF.h"

#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the sound sources (AudioClip, MovieTexture): a running source finishes its current cycle when
// loop turns FALSE and ignores a new start time.
class SoundSourceBase : public TimeDependentBase {
public:
    explicit SoundSourceBase(RootContext* rootContext);
    ~SoundSourceBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    void SetLoop(NodeField* value) override;
    SF<bool>* GetLoop() override { return &m_loop; }
    void SetStartTime(NodeField* value) override;
    SF<double>* GetStartTime() override { return &m_startTime; }
    // A stop at or before now cuts the running cycle at the position the clock reached.
    void SetStopTime(NodeField* value) override;
    SF<double>* GetStopTime() override { return &m_stopTime; }

    // The length of the opened media in seconds; -1 while unknown.
    float GetDuration() const { return m_duration; }

    SF<std::string>& GetDescriptionField() { return m_description; }
    SF<double>& GetDurationChangedField() { return m_durationChanged; }

protected:
    // The playback rate (pitch or speed) the media's length is divided by to give a cycle.
    virtual float GetCycleRate() const { return 1; }
    // The fraction of the current cycle the source stands at; a source keeps it where it plays from.
    virtual float GetCycleFraction() const { return 0; }
    virtual void SetCycleFraction(float) {}
    // Called when the source stops, after its last fraction is set.
    virtual void OnStopped() {}

    // The per-frame step over cycles of cycleSeconds; a source without a positive, finite cycle stays idle.
    // True when the source was or is active.
    bool UpdateCycle(float cycleSeconds);

    SF<std::string> m_description;
    SF<double> m_durationChanged;
    float m_duration = -1;
};

} // namespace core
