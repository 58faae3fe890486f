/*
 * Maps each form kind to its view class and builds that view on the document. The ten kinds listed
 * get their own form, already initialised. Any other kind gets a placeholder.
 */
#include "views/FormFactory.h"
#include "views/AudioSettingView.h"
#include "views/ButtonsView.h"
#include "views/ChannelsView.h"
#include "views/CustomizedDPLView.h"
#include "views/CustomizedPLView.h"
#include "views/ChannelView.h"
#include "views/FrequencyView.h"
#include "views/GeneralSettingView.h"
#include "views/PlaceholderForm.h"
#include "views/RadioInfoView.h"
#include "views/ScanView.h"

namespace {

// Calls InitialUpdate once the constructor has returned, so it runs on the finished form, and
// hands the form back as its base type.
template<typename Form>
CFormView *Made(Form *form)
{
    form->InitialUpdate();
    return form;
}

} // namespace

CFormView *CreateForm(FormKind kind, CProfileDocument &document, int position, QWidget *parent)
{
    switch (kind) {
    case FormKind::RadioInfo: return Made(new CRadioInfoView(document, position, parent));
    case FormKind::Buttons: return Made(new CButtonsView(document, position, parent));
    case FormKind::AudioSettings: return Made(new CAudioSettingView(document, position, parent));
    case FormKind::Channels: return Made(new CChannelsView(document, position, parent));
    case FormKind::ScanList: return Made(new CScanView(document, position, parent));
    case FormKind::CustomizedPL: return Made(new CCustomizedPLView(document, position, parent));
    case FormKind::CustomizedDPL: return Made(new CCustomizedDPLView(document, position, parent));
    case FormKind::Channel: return Made(new CChannelView(document, position, parent));
    case FormKind::RFFrequency: return Made(new CFrequencyView(document, position, parent));
    case FormKind::GeneralSettings: return Made(new CGeneralSettingView(document, position, parent));
    // Covers any kind not listed, so no kind yields a null form; the placeholder is returned
    // without InitialUpdate.
    default: return new CPlaceholderForm(kind, document, position, parent);
    }
}
