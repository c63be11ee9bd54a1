#pragma once
// The entry of one test class. The tests of a tier are linked into one program
// (tests/CMakeLists.txt); its main (tests/support/testmain.cpp.in) runs the test named
// by its first argument through the function these macros define, so each test still
// runs in a process of its own, with the application object it always had.

#include <QtTest/qtest.h>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#ifdef QT_GUI_LIB
#include <QGuiApplication>
#endif

#define VORLA_TEST_ENTRY(TestObject, AppClass)                                                     \
    int vorlaTestMain_##TestObject(int argc, char* argv[])                                         \
    {                                                                                              \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

/// A test of controls and dialogs (QApplication).
#define VORLA_TEST_WIDGETS_MAIN(TestObject) VORLA_TEST_ENTRY(TestObject, QApplication)
/// A test that needs the GUI library but no widgets (QGuiApplication).
#define VORLA_TEST_GUI_MAIN(TestObject) VORLA_TEST_ENTRY(TestObject, QGuiApplication)
/// A test without a GUI (QCoreApplication).
#define VORLA_TEST_GUILESS_MAIN(TestObject) VORLA_TEST_ENTRY(TestObject, QCoreApplication)
