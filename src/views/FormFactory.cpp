#include "views/FormFactory.h"
#include "views/PlaceholderForm.h"

CFormView *CreateForm(FormKind kind, CProfileDocument &document, int position, QWidget *parent)
{
    return new CPlaceholderForm(kind, document, position, parent);
}
