/*
 * Only hands the parent to QWidget; the signals need no code here.
 */
#include "PropertyLostDelegates.h"

PropertyLostDelegates::PropertyLostDelegates(QWidget* parent) : QWidget(parent) {}
