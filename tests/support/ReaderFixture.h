// The QR-code reader, presented in the app's navigation controller by an opener that
// is the window's root; the picker driver stands in for the photo album.
#pragma once

#include "tests/support/TestEnv.h"

#include "features/account/BarcodeViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/kits/ImagePickerKitDriver.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace rwa::test {

class ReaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        ImagePickerKit::install(&picker);
        window = std::make_unique<Window>();
        opener = new ViewController();
        window->setRootViewController(opener);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        ImagePickerKit::install(nullptr);
    }
    // Presents a reader; its results go to `results` unless `withCallback` is false.
    BarcodeViewController* present(bool withCallback = true)
    {
        auto* reader = new BarcodeViewController();
        opener->presentViewController(ATNavigationController::createAppNavigationController(reader), true);
        if (withCallback) reader->outPutResult([this](const QString& text) { results << text; });
        clock.advance(1000);
        return reader;
    }

    VirtualClock clock;
    ImagePickerKitDriver picker;
    std::unique_ptr<Window> window;
    QPointer<ViewController> opener;
    QStringList results;
};

} // namespace rwa::test
