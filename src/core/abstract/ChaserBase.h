#pragma once

#include "core/abstract/FollowerBase.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class RootContext;

// Base of the chasers.
class ChaserBase : public FollowerBase {
public:
    explicit ChaserBase(RootContext* rootContext);
    ~ChaserBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    SF<double>& GetDurationField() { return m_duration; }
    const SF<double>& GetDurationField() const { return m_duration; }

protected:
    SF<double> m_duration;
};

} // namespace core
