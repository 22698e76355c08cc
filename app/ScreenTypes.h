// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screens' controllers as QML types of the module Sorvex.App, so that each screen's QML file
// declares its controller with its own type (`property SorvexPowerViewController controller`) and
// qmllint and the engine check every binding against it. They are declared here, in the
// composition root, because the screen libraries have no QML dependency; QML never creates them:
// the storyboard does.

#include "SorvexViewController.h"
#include "design/SorvexCovariateViewController.h"
#include "design/SorvexDesignViewController.h"
#include "design/SorvexMeansAndVarianceViewController.h"
#include "design/SorvexNumberOfGroupsViewController.h"
#include "design/SorvexPowerViewController.h"
#include "design/SorvexRelativeSizeViewController.h"
#include "design/SorvexSmallestGroupSizeViewController.h"
#include "design/SorvexSolvingForViewController.h"
#include "design/SorvexTypeIErrorViewController.h"
#include "info/SorvexAboutUsViewController.h"
#include "info/SorvexTutorialPageViewController.h"
#include "info/SorvexTutorialViewController.h"
#include "results/SorvexPowerResultViewController.h"

#include <QtQml/qqml.h>

namespace screentypes {

struct SorvexViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexViewController)
    QML_NAMED_ELEMENT(SorvexViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexDesignViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexDesignViewController)
    QML_NAMED_ELEMENT(SorvexDesignViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexSolvingForViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexSolvingForViewController)
    QML_NAMED_ELEMENT(SorvexSolvingForViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexTypeIErrorViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexTypeIErrorViewController)
    QML_NAMED_ELEMENT(SorvexTypeIErrorViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexNumberOfGroupsViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexNumberOfGroupsViewController)
    QML_NAMED_ELEMENT(SorvexNumberOfGroupsViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexRelativeSizeViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexRelativeSizeViewController)
    QML_NAMED_ELEMENT(SorvexRelativeSizeViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexSmallestGroupSizeViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexSmallestGroupSizeViewController)
    QML_NAMED_ELEMENT(SorvexSmallestGroupSizeViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexCovariateViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexCovariateViewController)
    QML_NAMED_ELEMENT(SorvexCovariateViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexMeansAndVarianceViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexMeansAndVarianceViewController)
    QML_NAMED_ELEMENT(SorvexMeansAndVarianceViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexPowerViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexPowerViewController)
    QML_NAMED_ELEMENT(SorvexPowerViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexPowerResultViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexPowerResultViewController)
    QML_NAMED_ELEMENT(SorvexPowerResultViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexAboutUsViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexAboutUsViewController)
    QML_NAMED_ELEMENT(SorvexAboutUsViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexTutorialViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexTutorialViewController)
    QML_NAMED_ELEMENT(SorvexTutorialViewController)
    QML_UNCREATABLE("made by the storyboard")
};

struct SorvexTutorialPageViewControllerType {
    Q_GADGET
    QML_FOREIGN(SorvexTutorialPageViewController)
    QML_NAMED_ELEMENT(SorvexTutorialPageViewController)
    QML_UNCREATABLE("made by the storyboard")
};

} // namespace screentypes
