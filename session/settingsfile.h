#pragma once

#include <QString>

struct AppState;

// The values Tessera.xml keeps between runs.
struct Settings
{
    QString projectName;
    QString ipAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enableInternet = false;
    bool enableUpdate = false;
    bool enableJumpFieldTables = false;
    bool doubleClickAutoSize = false;

    // Each value is read on its own: a missing or unreadable one takes its default. A file that is
    // missing or not well-formed gives all the defaults.
    static Settings load(const QString &path);
    // Writes the whole file atomically; on failure returns false with the reason in error.
    bool save(const QString &path, QString *error = nullptr) const;

    // The settings file in a home folder.
    static QString pathIn(const QString &homeFolder);
    // The values the state keeps, and back into the state.
    static Settings of(const AppState &state);
    void applyTo(AppState &state) const;

    friend bool operator==(const Settings &, const Settings &) = default;
};
