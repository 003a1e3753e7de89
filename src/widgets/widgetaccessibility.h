#pragma once

#include <QString>

class QWidget;

// Registers the accessible interfaces of the instrument widgets (knob, readout, lamp, switch,
// entry) with Qt, once; every widget's constructor calls it, so there is nothing to set up.
void installWidgetAccessibility();

// The caption of the label whose buddy the widget is, without its mnemonic marks; empty when no
// sibling label names it.
QString buddyCaptionOf(const QWidget* widget);
