#pragma once

#include "pargenschema.h"

#include <QString>

#include <array>

// The 46 communication parameters as the window shows them: every value as text, a flag as "1" or
// "0". Plain data, shared by the file, the checks and the window.
class ParGenValues
{
public:
    // Every value at its default (flags "0", empty device name).
    static ParGenValues defaults();

    const QString &text(ParGenField field) const { return m_texts[size_t(indexOf(field))]; }
    void setText(ParGenField field, const QString &text) { m_texts[size_t(indexOf(field))] = text; }

    // A flag is on only for the exact text "1".
    bool isOn(ParGenField field) const;
    void setOn(ParGenField field, bool on);

    friend bool operator==(const ParGenValues &, const ParGenValues &) = default;

private:
    std::array<QString, ParGenFieldCount> m_texts;
};
