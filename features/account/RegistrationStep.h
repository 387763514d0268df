#pragma once
// The base of the registration's pink step screens: the page background and heading,
// and the usage-statistics page view of the step while it is on screen.
#include "platform/views/ViewController.h"

namespace rwa {

class RegistrationStep : public ViewController {
    Q_OBJECT
public:
    // `pageName` empty: the page view is named by the screen's title.
    explicit RegistrationStep(const QString& pageName = QString(), QObject* parent = nullptr);

protected:
    // The pink page with `heading` in white at its top; returns the screen's view.
    QWidget* buildPinkPage(const QString& heading);
    // Moves the page's heading onto the form panel, in dark text `top` points below the
    // panel's top (under the step dots), for steps whose panel rises to the top of the
    // page. Returns the heading.
    QWidget* moveHeadingOntoPanel(QWidget* panel, double top);
    // The steps are whole pink pages: a navigation bar that holds one is hidden.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QString pageViewName() const;
    QString m_pageName;
};

} // namespace rwa
