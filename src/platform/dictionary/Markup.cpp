/*
 * Builds the entry in one pass: open() adds a span and counts it in depth_, close() ends the
 * latest one, and finish() ends any still open before closing the entry.
 */
#include "platform/dictionary/Markup.h"

namespace harkwell::dictionary {

Markup::Markup() : out_("<entry>") {}

Markup &Markup::open(const char *classes)
{
    out_ += QStringLiteral("<span class=\"") + QString::fromUtf8(classes) + QStringLiteral("\">");
    ++depth_;
    return *this;
}

Markup &Markup::close()
{
    // A close() with nothing open adds nothing, so extra calls cannot unbalance the spans.
    if (depth_ > 0) {
        out_ += QStringLiteral("</span>");
        --depth_;
    }
    return *this;
}

Markup &Markup::text(const QString &text)
{
    out_ += text.toHtmlEscaped();
    return *this;
}

Markup &Markup::span(const char *classes, const QString &text) { return open(classes).text(text).close(); }

QString Markup::finish()
{
    while (depth_ > 0)
        close();
    return out_ + QStringLiteral("</entry>");
}

} // namespace harkwell::dictionary
