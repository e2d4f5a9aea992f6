#include "nodes/appearance/MovieTexture.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <cmath>

namespace core {

MovieTexture::MovieTexture(RootContext* rootContext)
    : AppearanceNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeMovieTexture);
    m_durationChanged.GetValue() = -1;
}

MovieTexture::~MovieTexture() {
    m_decoder = SPtr<VideoLoaderBase>();
    m_renderCache.reset();
    m_audioCache.reset();
    RemoveFromContext();
    DeleteOutputRoutes();
}

void MovieTexture::BuildFieldTable(FieldTable<MovieTexture>& table) {
    table.SetName("MovieTexture");
    table.AddEntry(FieldCode::SFBool, "loop", AccessCode::InputOutput, &MovieTexture::m_loop,
                   [](MovieTexture& node, NodeField* value) { node.SetLoop(value); });
    table.AddEntry(FieldCode::SFFloat, "speed", AccessCode::InputOutput, &MovieTexture::speed,
                   &MovieTexture::SetSpeed);
    table.AddEntry(FieldCode::SFTime, "startTime", AccessCode::InputOutput, &MovieTexture::m_startTime,
                   [](MovieTexture& node, NodeField* value) { node.SetStartTime(value); });
    table.AddEntry(FieldCode::SFTime, "stopTime", AccessCode::InputOutput, &MovieTexture::m_stopTime,
                   [](MovieTexture& node, NodeField* value) { node.SetStopTime(value); });
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &MovieTexture::url,
                   [](MovieTexture& node, NodeField* value) {
                       if (value)
                           node.SetUrl(*value);
                   });
    AddPlainEntry(table, "repeatS", AccessCode::InitializeOnly, &MovieTexture::m_repeatS);
    AddPlainEntry(table, "repeatT", AccessCode::InitializeOnly, &MovieTexture::m_repeatT);
    table.AddEntry(FieldCode::SFTime, "duration_changed", AccessCode::OutputOnly,
                   &MovieTexture::m_durationChanged);
    table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly, &MovieTexture::m_isActive);
    AddPlainEntry(table, "pauseTime", AccessCode::InputOutput, &MovieTexture::m_pauseTime);
    AddPlainEntry(table, "resumeTime", AccessCode::InputOutput, &MovieTexture::m_resumeTime);
    table.AddEntry(FieldCode::SFBool, "isPaused", AccessCode::OutputOnly, &MovieTexture::m_isPaused);
    table.AddEntry(FieldCode::SFTime, "elapsedTime", AccessCode::OutputOnly, &MovieTexture::m_elapsedTime);
    table.AddEntry(FieldCode::SFNode, "textureProperties", AccessCode::InitializeOnly,
                   &MovieTexture::textureProperties,
                   [](MovieTexture& node, NodeField* value) { node.SetTextureProperties(value); });
    table.AddMetadataEntry();
    AddPlainEntry(table, "description", AccessCode::InputOutput, &MovieTexture::m_description);
    table.AddEntry(FieldCode::SFFloat, "playbackFraction", AccessCode::OutputOnly,
                   &MovieTexture::playbackFraction);
    table.AddEntry(FieldCode::SFVec2f, "resolution_changed", AccessCode::OutputOnly,
                   &MovieTexture::resolution_changed);
    AddPlainEntry(table, "enableVFW", AccessCode::InitializeOnly, &MovieTexture::enableVFW);
}

void MovieTexture::GetTypes(std::vector<int>& types) const {
    SoundSourceBase::GetTypes(types);
    Texture2DBase::GetTypes(types);
    UrlInterface::GetTypes(types);
}

bool MovieTexture::IsOfType(int code) const {
    return SoundSourceBase::IsOfType(code) || Texture2DBase::IsOfType(code) || UrlInterface::IsOfType(code);
}

float MovieTexture::GetLoadProgress() const {
    return const_cast<MovieTexture*>(this)->GetUrlProgress();
}

// The copy starts without caches or decoder but knows the movie's length.
NodeBase* MovieTexture::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<MovieTexture*>(AppearanceNode::Clone(parentField, target));
    copy->m_duration = m_duration;
    return copy;
}

void MovieTexture::SetSpeed(NodeField* value) {
    if (!m_isActive.GetValue())
        StoreDelivered(speed, value);
}

void MovieTexture::SetTextureProperties(NodeField* value) {
    StoreNode(textureProperties, value);
}

int MovieTexture::GetImageWidth() const {
    return m_renderCache ? m_renderCache->GetFrameWidth() : -1;
}

int MovieTexture::GetImageHeight() const {
    return m_renderCache ? m_renderCache->GetFrameHeight() : -1;
}

void MovieTexture::SetUrl(const NodeField& source) {
    if (source.GetType() != FieldCode::MFURL && source.GetType() != FieldCode::MFString)
        return;
    url.SetValue(source);
    // The new list is opened afresh at the next draw, and its movie reports its own length.
    m_duration = -1;
    _ReleaseCaches();
}

void MovieTexture::_ReleaseCaches() {
    m_audioCache.reset();
    m_decoder = SPtr<VideoLoaderBase>();
    m_renderCache.reset();
}

void MovieTexture::SetDuration(float seconds) {
    if (m_duration != -1)
        return;
    m_duration = seconds;
    m_durationChanged.SetValueAndNotify(seconds);
}

void MovieTexture::SetPlaybackFraction(float fraction) {
    if (playbackFraction.GetValue() != fraction)
        playbackFraction.SetValueAndNotify(fraction);
}

void MovieTexture::SetCycleFraction(float fraction) {
    m_fraction = fraction;
    m_position = speed.GetValue() < 0 ? 1 - fraction : fraction;
}

void MovieTexture::OnStopped() {
    if (m_renderCache)
        SetPlaybackFraction(m_renderCache->Seek(m_position, m_loop.GetValue()));
}

bool MovieTexture::Update() {
    // While the length is unknown (-1) a cycle lasts 1 / |speed| seconds. A zero length plays
    // nothing; speed 0 plays a cycle that never ends, holding its frame.
    return UpdateCycle(std::fabs(m_duration / speed.GetValue()));
}

} // namespace core
