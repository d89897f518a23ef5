/*
 * Builds the HTTP/1.0 version query, reads the raw response bytes and compares the version in the
 * reply with the program's own. isResponseComplete tells a reader when it can stop collecting
 * bytes, and replyBody then extracts and decodes the body; both rest on parseHead and, for chunked
 * bodies, decodeChunked. Check_Version turns the reply text into a yes or no for a newer version
 * through Conv_Version's four-digit number. webHost gives the host, which an environment variable
 * can replace, and the download link is built on it.
 */
#include "versioncheck.h"

#include "integerreader.h"
#include "textutil.h"

#include <QByteArrayView>
#include <optional>

namespace VersionCheck {

namespace {

// The reply that means no version is known; it is compared after trimming and upper-casing.
const QString kNoVersion = QStringLiteral("VER. 0.000");
const QString kQueryPath = QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + AppIdentity::SW_Code;
const QString kDownloadPath = QStringLiteral("/Home/download/download.asp");
const QString kDownloadFragment = QStringLiteral("DVX4416");
constexpr char kAccept[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr char kUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";

// The parts of a response head the reader needs.
struct ResponseHead
{
    int status = 0;
    qsizetype bodyStart = 0;
    qsizetype contentLength = -1; // -1: not announced
    bool chunked = false;
    bool utf8 = false;
};

// Parses the status line and the headers; nothing while the head is incomplete or malformed.
std::optional<ResponseHead> parseHead(const QByteArray &response)
{
    // Either a CRLF or a bare LF blank line ends the head, whichever comes first; bodyStart skips
    // 4 or 2 bytes to match.
    qsizetype headEnd = response.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    const qsizetype bareEnd = response.indexOf("\n\n");
    if (bareEnd >= 0 && (headEnd < 0 || bareEnd < headEnd)) {
        headEnd = bareEnd;
        separator = 2;
    }
    if (headEnd < 0)
        return std::nullopt;

    const QList<QByteArray> lines = response.left(headEnd).split('\n');
    const QList<QByteArray> statusParts = lines.first().trimmed().split(' ');
    // For "HTTP/1.1 200 OK" the parts are "HTTP/1.1", "200" and "OK"; the code must be exactly
    // three characters.
    if (statusParts.size() < 2 || !statusParts[0].startsWith("HTTP/") || statusParts[1].size() != 3)
        return std::nullopt;
    ResponseHead head;
    bool ok = false;
    head.status = statusParts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    head.bodyStart = headEnd + separator;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Lines without a header name are skipped; when a header repeats, the later value wins.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qlonglong length = value.toLongLong(&ok);
            // A malformed or negative length rejects the whole head.
            if (!ok || length < 0)
                return std::nullopt;
            head.contentLength = length;
        } else if (name == "transfer-encoding") {
            head.chunked = value.toLower().contains("chunked");
        } else if (name == "content-type") {
            const QByteArray lower = value.toLower();
            head.utf8 = lower.contains("charset=utf-8") || lower.contains("charset=\"utf-8\"");
        }
    }
    return head;
}

// Decodes a chunked body; nothing while (or when) it does not end with the last, empty chunk.
std::optional<QByteArray> decodeChunked(QByteArrayView data)
{
    // For "5\r\nhello\r\n0\r\n\r\n" the result is "hello": each size line is hex, anything after
    // ';' is dropped, and trimming removes the '\r'.
    QByteArray body;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lineEnd = data.indexOf('\n', pos);
        if (lineEnd < 0)
            return std::nullopt;
        QByteArray sizeText = data.sliced(pos, lineEnd - pos).toByteArray();
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return std::nullopt;
        pos = lineEnd + 1;
        if (size == 0)
            return body; // trailers, if any, carry nothing the reader needs
        // Chunk data that has not all arrived yet gives nothing, so isResponseComplete keeps
        // waiting.
        if (data.size() - pos < size)
            return std::nullopt;
        body += data.sliced(pos, size);
        pos += size;
        // Each chunk must be followed by CRLF or a bare LF; anything else rejects the body.
        if (data.sliced(pos).startsWith("\r\n"))
            pos += 2;
        else if (data.sliced(pos).startsWith("\n"))
            pos += 1;
        else
            return std::nullopt;
    }
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

int Conv_Version(const QString &Ver_str)
{
    // Everything up to the first blank is dropped: "VER. 1.234" leaves "1.234", and the digits
    // "1234" give 1234.
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString version =
        trimControl(blank < 0 ? QStringView(Ver_str) : QStringView(Ver_str).mid(blank + 1));
    // Fewer than five characters gives -1, which Check_Version takes as unreadable.
    if (version.size() < 5)
        return -1;
    // The second character is the point between the major and the minor version.
    const QString digits = QString(version[0]) + version[2] + version[3] + version[4];
    return readInteger(digits, -1);
}

bool Check_Version(const QString &reply, const QString &ownVersion)
{
    const QString trimmed = trimControl(reply);
    const QString upper = trimmed.toUpper();
    if (upper.isEmpty() || upper == kNoVersion)
        return false;
    const int own = Conv_Version(ownVersion);
    const int remote = Conv_Version(trimmed);
    // Only a strictly greater remote number counts: own 1234 and remote 1240 give true, and two
    // equal numbers give false.
    return own != -1 && remote != -1 && remote > own;
}

QString webHost()
{
    const QString overridden = qEnvironmentVariable("CFG4416_UPDATE_HOST").trimmed();
    return overridden.isEmpty() ? AppIdentity::MakerWebHost : overridden;
}

QString queryPath()
{
    return kQueryPath;
}

QByteArray buildRequest(const QString &hostHeader)
{
    QByteArray request;
    // The caller supplies the Host header.
    request += "GET " + kQueryPath.toLatin1() + " HTTP/1.0\r\n";
    request += "Host: " + hostHeader.toLatin1() + "\r\n";
    request += QByteArray("Accept: ") + kAccept + "\r\n";
    request += QByteArray("User-Agent: ") + kUserAgent + "\r\n";
    request += "\r\n";
    return request;
}

QUrl downloadPageUrl()
{
    QUrl url(QStringLiteral("http://") + webHost());
    url.setPath(kDownloadPath);
    url.setFragment(kDownloadFragment);
    return url;
}

QString downloadLink(const QString &text)
{
    // The text is HTML-escaped, so a translation containing < or & is shown literally inside the
    // link.
    return QStringLiteral("<a href=\"") + downloadPageUrl().toString(QUrl::FullyEncoded) +
           QStringLiteral("\">") + text.toHtmlEscaped() + QStringLiteral("</a>");
}

QString replyBody(const QByteArray &response)
{
    const std::optional<ResponseHead> head = parseHead(response);
    // A non-2xx status gives an empty string, which Check_Version reads as no newer version.
    if (!head || !isSuccess(head->status))
        return QString();
    QByteArray body;
    const QByteArrayView rest = QByteArrayView(response).sliced(head->bodyStart);
    if (head->chunked) {
        const std::optional<QByteArray> decoded = decodeChunked(rest);
        if (!decoded)
            return QString();
        body = *decoded;
    } else if (head->contentLength >= 0) {
        if (rest.size() < head->contentLength)
            return QString(); // the connection ended before the announced body did
        body = rest.first(head->contentLength).toByteArray();
    } else {
        body = rest.toByteArray();
    }
    // A UTF-8 byte order mark decides the encoding before the charset does.
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.mid(3));
    // Without a charset a text body is ISO-8859-1, as HTTP/1.0 has it.
    return head->utf8 ? QString::fromUtf8(body) : QString::fromLatin1(body);
}

bool isResponseComplete(const QByteArray &response)
{
    const std::optional<ResponseHead> head = parseHead(response);
    if (!head)
        return false;
    // An error status is complete at once, since its body is never read.
    if (!isSuccess(head->status))
        return true;
    const QByteArrayView rest = QByteArrayView(response).sliced(head->bodyStart);
    if (head->chunked)
        return decodeChunked(rest).has_value();
    // Without chunking or a length this stays false, so only the end of the connection ends such a
    // response.
    return head->contentLength >= 0 && rest.size() >= head->contentLength;
}

} // namespace VersionCheck
