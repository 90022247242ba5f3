/*
 * Binds a table entry to a string event and keeps the delivered text current. The setters,
 * enabling and the locale event lead to RefreshString, which delivers nothing until the service is
 * initialized; completion raises the locale event, which catches up.
 */
#include "engine/loc/LocalizeStringEvent.h"

#include "engine/data/Reflect.h"
#include "engine/loc/Localization.h"

NG_TYPE(LocalizeStringEvent, Behaviour) {
    t.Field("table", &LocalizeStringEvent::table);
    t.Field("entry", &LocalizeStringEvent::entry);
    t.Field("onUpdateString", &LocalizeStringEvent::onUpdateString);
    t.Method("RefreshString", &LocalizeStringEvent::RefreshString);
    t.Method("SetEntry", &LocalizeStringEvent::SetEntry);
}

void LocalizeStringEvent::SetTable(const std::string& t) {
    table = t;
    if (isActiveAndEnabled()) RefreshString();
}

void LocalizeStringEvent::SetEntry(const std::string& e) {
    entry = e;
    if (isActiveAndEnabled()) RefreshString();
}

// Both names change before the one refresh, so listeners never receive the old entry looked up in
// the new table, as calling the two setters in turn could deliver.
void LocalizeStringEvent::SetReference(const std::string& t, const std::string& e) {
    table = t;
    entry = e;
    if (isActiveAndEnabled()) RefreshString();
}

std::string LocalizeStringEvent::GetLocalizedString() const {
    // Returns before the lookup, which would otherwise answer with the "No translation found"
    // text.
    if (entry.empty()) return {};
    return Localization::GetLocalizedString(table, entry);
}

void LocalizeStringEvent::RefreshString() {
    if (!Localization::isInitialized()) return;  // delivered when the service completes
    last_ = GetLocalizedString();
    onUpdateString.Invoke(last_);
}

void LocalizeStringEvent::OnEnable() {
    // Zero means not subscribed. The lambda holds `this`, so OnDisable has to remove it.
    if (!listener_) listener_ = Localization::localeChanged().AddListener([this](int) { RefreshString(); });
    // The locale may have changed while the binding was disabled and not listening.
    RefreshString();
}

void LocalizeStringEvent::OnDisable() {
    if (listener_) Localization::localeChanged().RemoveListener(listener_);
    listener_ = 0;
}
