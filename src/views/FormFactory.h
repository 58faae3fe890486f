#pragma once
#include "views/FormView.h"

// A form of the given kind for the document; every kind has one.
CFormView *CreateForm(FormKind kind, CProfileDocument &document, int position, QWidget *parent);
