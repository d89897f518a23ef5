#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Receives a decoded image as named fields in groups and lists, and renders it in one form. The
// decoder walks an image once; the form is the writer's business.
class DumpWriter
{
public:
    virtual ~DumpWriter() = default;

    // A group of named fields. Inside a list the name is not a key; title is what the text form shows
    // (the name when empty).
    virtual void beginGroup(const QString &name, const QString &title = QString()) = 0;
    // A list of groups or of unnamed texts.
    virtual void beginList(const QString &name) = 0;
    virtual void end() = 0;

    // shown is the text form of the value (its decimal form when empty).
    virtual void number(const QString &name, qint64 value, const QString &shown = QString()) = 0;
    // A text of the image (quoted in the text form).
    virtual void text(const QString &name, const QString &value) = 0;
    // A value the decoder has put into words, such as an address in dotted form (shown as it is).
    virtual void plain(const QString &name, const QString &value) = 0;
    virtual void flag(const QString &name, bool value) = 0;
    // An address with the text it leads to: one line in the text form, two fields (name and
    // textName) in JSON. A null text means the address leads nowhere.
    virtual void reference(const QString &name, quint32 address, const QString &textName,
                           const QString &text) = 0;
};

// The text form: one "name: value" line per field, two blanks of indentation per level.
class TextDumpWriter final : public DumpWriter
{
public:
    void beginGroup(const QString &name, const QString &title) override;
    void beginList(const QString &name) override;
    void end() override;
    void number(const QString &name, qint64 value, const QString &shown) override;
    void text(const QString &name, const QString &value) override;
    void plain(const QString &name, const QString &value) override;
    void flag(const QString &name, bool value) override;
    void reference(const QString &name, quint32 address, const QString &textName,
                   const QString &text) override;

    const QStringList &lines() const { return m_lines; }

private:
    void line(const QString &name, const QString &value);

    struct Level
    {
        qsizetype headerLine = -1;
        int items = 0;
        bool list = false;
    };
    QStringList m_lines;
    QList<Level> m_levels;
};

// The JSON form: groups are objects, lists are arrays.
class JsonDumpWriter final : public DumpWriter
{
public:
    JsonDumpWriter();

    void beginGroup(const QString &name, const QString &title) override;
    void beginList(const QString &name) override;
    void end() override;
    void number(const QString &name, qint64 value, const QString &shown) override;
    void text(const QString &name, const QString &value) override;
    void plain(const QString &name, const QString &value) override;
    void flag(const QString &name, bool value) override;
    void reference(const QString &name, quint32 address, const QString &textName,
                   const QString &text) override;

    QJsonObject result() const;

private:
    void put(const QString &name, const QJsonValue &value);

    struct Frame
    {
        QString name;
        bool list = false;
        QJsonObject object;
        QJsonArray array;
    };
    QList<Frame> m_frames;
};

// A device text as the text form shows it: quoted, with bytes outside printable ASCII as \xNN.
QString quotedDeviceText(const QString &text);
// An address as eight hexadecimal digits after 0x.
QString hexAddress(quint32 address);
// The checks' findings as the list "problems" (an empty list in the text form reads "problems: none").
void writeProblems(DumpWriter &out, const QStringList &problems);
// A code with its name, when the code has one: "3 (Int16)".
QString codeText(qint64 code, const QString &name);
