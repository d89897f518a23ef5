/*
 * Renders a decoded image in two forms behind DumpWriter. TextDumpWriter appends indented lines
 * and keeps a stack of open levels, so end() can go back and mark an empty list's header.
 * JsonDumpWriter keeps a stack of frames whose bottom frame is the result object, and each end()
 * folds the top frame into the one below it under its name. Each beginGroup or beginList needs
 * exactly one matching end().
 */
#include "dumpwriter.h"

QString quotedDeviceText(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Quote and backslash are escaped and printable ASCII passes through. Anything else,
        // including codes above 0xFF, becomes \x with at least two uppercase hex digits, so a byte
        // 7 shows as \x07.
        if (u == '"' || u == '\\')
            out += u'\\' + QString(c);
        else if (u >= 0x20 && u < 0x7F)
            out += c;
        else
            out += QStringLiteral("\\x") + QString::number(uint(u), 16).toUpper().rightJustified(2, u'0');
    }
    return out + u'"';
}

QString hexAddress(quint32 address)
{
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(8, u'0');
}

void TextDumpWriter::line(const QString &name, const QString &value)
{
    // Every line, a nested header included, counts as an item of the enclosing level; end() uses
    // this count to detect an empty list.
    if (!m_levels.isEmpty())
        ++m_levels.last().items;
    const QString indent(2 * m_levels.size(), u' ');
    // An empty name marks a list entry, shown as "- value"; a null value gives a header line with
    // no colon.
    if (name.isEmpty())
        m_lines << indent + QStringLiteral("- ") + value;
    else if (value.isNull())
        m_lines << indent + name;
    else
        m_lines << indent + name + QStringLiteral(": ") + value;
}

void TextDumpWriter::beginGroup(const QString &name, const QString &title)
{
    line(title.isEmpty() ? name : title, QString());
    m_levels.append(Level{m_lines.size() - 1, 0, false});
}

void TextDumpWriter::beginList(const QString &name)
{
    line(name, QString());
    m_levels.append(Level{m_lines.size() - 1, 0, true});
}

void TextDumpWriter::end()
{
    if (m_levels.isEmpty())
        return;
    const Level level = m_levels.takeLast();
    // An empty list says so on its own line rather than leaving a bare name.
    if (level.list && level.items == 0 && level.headerLine >= 0)
        m_lines[level.headerLine] += QStringLiteral(": none");
}

void TextDumpWriter::number(const QString &name, qint64 value, const QString &shown)
{
    line(name, shown.isEmpty() ? QString::number(value) : shown);
}

void TextDumpWriter::text(const QString &name, const QString &value)
{
    line(name, quotedDeviceText(value));
}

void TextDumpWriter::plain(const QString &name, const QString &value)
{
    line(name, value);
}

void TextDumpWriter::flag(const QString &name, bool value)
{
    line(name, value ? QStringLiteral("yes") : QStringLiteral("no"));
}

void TextDumpWriter::reference(const QString &name, quint32 address, const QString &, const QString &text)
{
    line(name, hexAddress(address) + u' ' +
                   (text.isNull() ? QStringLiteral("(leads nowhere)") : quotedDeviceText(text)));
}

JsonDumpWriter::JsonDumpWriter()
{
    m_frames.append(Frame());
}

void JsonDumpWriter::put(const QString &name, const QJsonValue &value)
{
    Frame &frame = m_frames.last();
    // Inside a list the name is dropped and the values keep their order.
    if (frame.list)
        frame.array.append(value);
    else
        frame.object.insert(name, value);
}

void JsonDumpWriter::beginGroup(const QString &name, const QString &)
{
    m_frames.append(Frame{name, false, {}, {}});
}

void JsonDumpWriter::beginList(const QString &name)
{
    m_frames.append(Frame{name, true, {}, {}});
}

void JsonDumpWriter::end()
{
    // The bottom frame is never popped, so an extra end() is ignored and result() always has an
    // object to return.
    if (m_frames.size() < 2)
        return;
    const Frame frame = m_frames.takeLast();
    put(frame.name, frame.list ? QJsonValue(frame.array) : QJsonValue(frame.object));
}

void JsonDumpWriter::number(const QString &name, qint64 value, const QString &)
{
    put(name, QJsonValue(value));
}

void JsonDumpWriter::text(const QString &name, const QString &value)
{
    put(name, value);
}

void JsonDumpWriter::plain(const QString &name, const QString &value)
{
    put(name, value);
}

void JsonDumpWriter::flag(const QString &name, bool value)
{
    put(name, value);
}

void JsonDumpWriter::reference(const QString &name, quint32 address, const QString &textName,
                               const QString &text)
{
    put(name, QJsonValue(qint64(address)));
    // A null text is written as JSON null under textName, so both keys are present either way.
    put(textName, text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text));
}

QJsonObject JsonDumpWriter::result() const
{
    return m_frames.first().object;
}

void writeProblems(DumpWriter &out, const QStringList &problems)
{
    out.beginList(QStringLiteral("problems"));
    for (const QString &problem : problems)
        out.plain(QString(), problem);
    out.end();
}

QString codeText(qint64 code, const QString &name)
{
    // An empty name leaves just the number: codeText(3, "") gives "3".
    return name.isEmpty() ? QString::number(code) : QStringLiteral("%1 (%2)").arg(code).arg(name);
}
