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

    SF<std::string>& GetDescriptionField() { return m_description; }
    SF<double>& GetDurationChangedField() { return m_durationChanged; }

protected:
    SF<std::string> m_description;
    SF<double> m_durationChanged;
};

} // namespace core
