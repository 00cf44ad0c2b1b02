/*
 * Decides which control a capture window gets: one from the factory set last, or the default when
 * that is empty.
 */
#include "padplugin/capture/PadControlIF.h"

#include <QGuiApplication>

#include "padplugin/capture/QtSigningPad.h"

namespace padplugin {

namespace {

std::unique_ptr<PadControlIF> DefaultPadControl(QWidget* parent) {
    if (QGuiApplication::screens().isEmpty()) return std::make_unique<NoPad>();
    return std::make_unique<QtSigningPad>(parent);
}

PadControlFactory& Factory() {
    static PadControlFactory factory;
    return factory;
}

}  // namespace

void SetPadControlFactory(PadControlFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<PadControlIF> MakePadControl(QWidget* parent) {
    // A null from a set factory is passed on; the default does not step in for it.
    return Factory() ? Factory()(parent) : DefaultPadControl(parent);
}

}  // namespace padplugin
