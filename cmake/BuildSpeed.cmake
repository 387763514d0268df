# How the build stays quick on a small machine (CI may have only two cores), with the
# sanitizers on:
# - the Qt headers every layer and tool includes are parsed once, into a precompiled
#   header of the platform layer that the other layers and the tools reuse (a layer's
#   source compiles in about two thirds of the time with it). Each test program has one
#   of its own with GoogleTest and Qt Test besides: built with Clang, a test source
#   spends about half of its time parsing those headers;
# - the test command builds with Clang (tools/test.sh), which compiles a sanitizer
#   test source in about half of GCC's time (a layer's in about four fifths);
# - programs and modules link with mold where it is installed (else lld), which links a
#   sanitizer test program in a few seconds where the default linker takes ten or more.
# Included at the end of the top CMakeLists.txt, once every target is declared.

option(RWA_PRECOMPILED_HEADERS "Parse the common Qt headers once for the layers and the tools" ON)
set(RWA_LINKER "auto" CACHE STRING "Linker for programs and modules: auto (mold, else lld, else the default), mold, lld, default")

if(RWA_PRECOMPILED_HEADERS)
  set(_rwa_pch_qt
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QElapsedTimer>
    <QtCore/QEvent> <QtCore/QFile> <QtCore/QHash> <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QSet>
    <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>
    <QtGui/QColor> <QtGui/QFont> <QtGui/QImage> <QtGui/QMouseEvent> <QtGui/QPainter> <QtGui/QPainterPath>
    <QtGui/QPixmap>
    <QtWidgets/QAbstractButton> <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QPushButton> <QtWidgets/QTextEdit> <QtWidgets/QWidget>)
  target_precompile_headers(rwa_platform_layer PRIVATE ${_rwa_pch_qt})
  foreach(_rwa_target rwa_foundation_layer rwa_common_layer rwa_features_layer rwa_app_layer rwa_app rwa_screenshot rwa_bench
                      rwa_bare_window)
    if(TARGET ${_rwa_target})
      target_precompile_headers(${_rwa_target} REUSE_FROM rwa_platform_layer)
    endif()
  endforeach()
  # The test programs parse GoogleTest, Qt Test and the same Qt headers once each; a
  # source given macros of its own on its command line compiles without it.
  set(_rwa_pch_tests <gtest/gtest.h> <gmock/gmock.h> <QtTest/QTest> <QtTest/QSignalSpy>)
  if(RWA_TEST_TARGETS)
    foreach(_rwa_target rwa_testsupport ${RWA_TEST_TARGETS})
      target_precompile_headers(${_rwa_target} PRIVATE ${_rwa_pch_qt} ${_rwa_pch_tests})
    endforeach()
  endif()
endif()

set(_rwa_linker "")
if(RWA_LINKER STREQUAL "auto")
  find_program(RWA_MOLD mold)
  find_program(RWA_LLD ld.lld)
  if(RWA_MOLD)
    set(_rwa_linker mold)
  elseif(RWA_LLD)
    set(_rwa_linker lld)
  endif()
elseif(NOT RWA_LINKER STREQUAL "default")
  set(_rwa_linker ${RWA_LINKER})
endif()
# Folders added after this file (fuzz/) link their programs with the same linker.
set(RWA_FAST_LINKER "${_rwa_linker}")
if(_rwa_linker)
  message(STATUS "Linking with ${_rwa_linker}")
  get_property(_rwa_targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_rwa_target IN LISTS _rwa_targets)
    get_target_property(_rwa_type ${_rwa_target} TYPE)
    if(_rwa_type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
      # The static initialisers (the compiler's .text.startup of each source) are kept
      # together rather than each beside its source's code: the app's ran over the whole
      # of its code, a page fault for most of them, a fifth of a millisecond of its start
      # (the default linker's script groups them already).
      target_link_options(${_rwa_target} PRIVATE -fuse-ld=${_rwa_linker} -Wl,-z,keep-text-section-prefix)
    endif()
  endforeach()
endif()
