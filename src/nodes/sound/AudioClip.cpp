#include "nodes/sound/AudioClip.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

AudioClip::AudioClip(RootContext* rootContext) : SoundNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeAudioClip);
    SetFlags(FlagPreprocess);
    // Nothing can be routed from a node being made, so the first -1 is only stored.
    m_durationChanged.GetValue() = -1;
}

AudioClip::~AudioClip() {
    m_renderCache.reset();
    RemoveFromContext();
    DeleteOutputRoutes();
}

void AudioClip::BuildFieldTable(FieldTable<AudioClip>& table) {
    using T = AudioClip;
    table.SetName("AudioClip");
    AddPlainEntry(table, "description", AccessCode::InputOutput, &T::m_description);
    table.AddEntry(FieldCode::SFBool, "loop", AccessCode::InputOutput, &T::m_loop,
                   [](T& node, NodeField* value) { node.SetLoop(value); });
    table.AddEntry(FieldCode::SFFloat, "pitch", AccessCode::InputOutput, &T::pitch, &T::SetPitch);
    table.AddEntry(FieldCode::SFTime, "startTime", AccessCode::InputOutput, &T::m_startTime,
                   [](T& node, NodeField* value) { node.SetStartTime(value); });
    table.AddEntry(FieldCode::SFTime, "stopTime", AccessCode::InputOutput, &T::m_stopTime,
                   [](T& node, NodeField* value) { node.SetStopTime(value); });
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &T::url, [](T& node, NodeField* value) {
        if (value)
            node.SetUrl(*value);
    });
    table.AddEntry(FieldCode::SFTime, "duration_changed", AccessCode::OutputOnly, &T::m_durationChanged);
    table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly, &T::m_isActive);
    AddPlainEntry(table, "pauseTime", AccessCode::InputOutput, &T::m_pauseTime);
    AddPlainEntry(table, "resumeTime", AccessCode::InputOutput, &T::m_resumeTime);
    table.AddEntry(FieldCode::SFBool, "isPaused", AccessCode::OutputOnly, &T::m_isPaused);
    table.AddEntry(FieldCode::SFTime, "elapsedTime", AccessCode::OutputOnly, &T::m_elapsedTime);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFFloat, "playbackFraction", AccessCode::OutputOnly, &T::playbackFraction);
}

void AudioClip::GetTypes(std::vector<int>& types) const {
    UrlInterface::GetTypes(types);
    SoundSourceBase::GetTypes(types);
}

bool AudioClip::IsOfType(int code) const {
    return SoundSourceBase::IsOfType(code) || UrlInterface::IsOfType(code);
}

float AudioClip::GetLoadProgress() const {
    return const_cast<AudioClip*>(this)->GetUrlProgress();
}

// The copy starts without a cache and at the start of its cycle, but knows the sound's length.
NodeBase* AudioClip::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<AudioClip*>(SoundNode::Clone(parentField, target));
    copy->m_duration = m_duration;
    return copy;
}

void AudioClip::SetPitch(NodeField* value) {
    if (!m_isActive.GetValue())
        StoreDelivered(pitch, value);
}

void AudioClip::SetUrl(const NodeField& source) {
    if (source.GetType() != FieldCode::MFURL && source.GetType() != FieldCode::MFString)
        return;
    url.SetValue(source);
    // The new list is opened afresh at the next hearing, and its sound reports its own length.
    m_duration = -1;
    m_renderCache.reset();
}

void AudioClip::SetDuration(float seconds) {
    m_duration = seconds;
    m_durationChanged.SetValueAndNotify(seconds);
}

void AudioClip::SetPlaybackFraction(float fraction) {
    if (playbackFraction.GetValue() != fraction)
        playbackFraction.SetValueAndNotify(fraction);
}

bool AudioClip::Update() {
    return UpdateCycle(m_duration / pitch.GetValue());
}

} // namespace core
