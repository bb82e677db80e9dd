#pragma once

#include <QString>

class QWidget;

namespace vorpex {

// What a screen reader would otherwise say nothing of, or say the same of every window: the
// window is named by its own heading, and each picture-only button by its hint. Call it when
// the window is shown (buttons made later are named then too); names given before are kept.
void nameForAssistiveTechnology(QWidget *window, const QString &heading);

// Every caption built just before its field in a layout becomes the field's buddy, so a
// screen reader names the field by it (it also links the captions of the window above).
void linkCaptions(QWidget *window);

} // namespace vorpex
