#pragma once
// The main function of a test that uses web views: the web engine needs
// OpenGL contexts shared before the application object exists, as the
// program's entry sets them; the web module is the one of the build
// (ModuleFolderForTests.h). Use in place of QTEST_MAIN.

#include "ModuleFolderForTests.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#define ORV_WEBENGINE_TEST_MAIN(TestObject) ORV_WEBENGINE_TEST_MAIN_WITH(TestObject, (void)0)

// The same, running `beforeApplication` (a statement) first: for what the
// web engine needs declared before the application object exists, such as
// the schemes of pages.
#define ORV_WEBENGINE_TEST_MAIN_WITH(TestObject, beforeApplication)                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        beforeApplication;                                                                                             \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
