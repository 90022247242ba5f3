#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

// A string binding: names a table and an entry and delivers the entry's localized text through
// `onUpdateString` whenever it is enabled, the entry changes, the locale changes or the service
// finishes initializing. An empty entry delivers the empty text.
class LocalizeStringEvent : public Behaviour {
public:
    std::string table = "LocTable";
    std::string entry;
    Event<std::string> onUpdateString;

    void SetTable(const std::string& t);
    void SetEntry(const std::string& e);
    void SetReference(const std::string& t, const std::string& e);
    // Delivers the text now (or as soon as the service is initialized).
    void RefreshString();
    // The text the binding delivers in the selected locale.
    std::string GetLocalizedString() const;
    const std::string& lastDelivered() const { return last_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int listener_ = 0;
    std::string last_;
};
