#pragma once
#include "widgets/page.h"

// Shown for a route name that no page answers to.
class NoFoundPage : public Page
{
    Q_OBJECT
public:
    explicit NoFoundPage(QWidget *parent = nullptr);
};
