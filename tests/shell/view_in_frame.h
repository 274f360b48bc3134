// For tests that need a view laid out on the screen: a view as the central
// widget of a frame that is shown and mapped.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <QTest>

#include "engine/settings_store.h"
#include "shell/grinmark_view.h"

namespace grinmark::testing {

// A view reading store, as the central widget of frame, shown at size; null
// when the frame could not be shown.
inline CGrinmarkView* ShowViewInFrame(CSettingsStore& store, QMainWindow& frame,
                                      const QSize& size) {
  auto* view = new CGrinmarkView(store, &frame);
  frame.setCentralWidget(view);
  frame.resize(size);
  frame.show();
  return QTest::qWaitForWindowExposed(&frame) ? view : nullptr;
}

}  // namespace grinmark::testing
