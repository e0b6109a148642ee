#pragma once

// A tiny writer of record markup: nested elements carrying "class" words, and escaped text.
// It writes no white space of its own between elements, since the entry reader turns every
// piece of text (a line break included) into a run.

#include <QString>

namespace harkwell::dictionary {

class Markup {
public:
    Markup();
    Markup &open(const char *classes);
    Markup &close();
    Markup &text(const QString &text);
    // open(classes), text(text), close() in one step.
    Markup &span(const char *classes, const QString &text);
    // The document, every element still open closed.
    QString finish();

private:
    QString out_;
    int depth_ = 0;
};

} // namespace harkwell::dictionary
