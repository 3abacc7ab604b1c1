#include "platform/gtk/gtk_config_dialog.h"

#include "platform/gtk/gtk_list_view.h"
#include "ui/config_dialog_logic.h"
#include "ui/dialog_layout.h"
#include "ui/display_settings.h"

#include <gtk/gtk.h>

namespace {

// Lets GTK's widgets shrink to the sizes of the layout, in a font close to a 14-pixel Arial.
constexpr const char* kDialogStyle =
    "* { font-family: Arial, sans-serif; font-size: 12px; }"
    "button { padding: 0 4px; min-height: 0; min-width: 0; }"
    "checkbutton { padding: 0; min-height: 0; }"
    "list row { padding: 0 2px; min-height: 0; }"
    "scrolledwindow scrollbar slider { min-width: 4px; }";

class GtkConfigDialog final : public ConfigDialogLogic {
public:
    GtkConfigDialog(const DisplayModeSource& displayModes, const char* notice)
        : displayModes_(displayModes), notice_(notice) {}

    bool run();

private:
    using Choice = void (ConfigDialogLogic::*)(int selection);
    struct ListRoute {
        int id;
        GtkListView GtkConfigDialog::*view;
        Choice choose;
    };
    static const ListRoute kListRoutes[5];

    GtkWidget* createControl(const ControlLayout& control);
    GtkWidget* createList(int id);
    GtkWidget* createCheckBox(const ControlLayout& control);
    GtkWidget* createPushButton(const ControlLayout& control);

    void onStart();
    void onCancel();
    void onVisitUs();
    void endDialog(bool cancelled);

    static void listChosen(int selection, void* route);
    static void checkBoxToggled(GtkToggleButton* box, gpointer self);
    static void pushButtonClicked(GtkButton* button, gpointer self);
    static gboolean closeBoxPressed(GtkWidget* window, GdkEvent* event, gpointer self);

    const DisplayModeSource& displayModes_;
    const char* notice_;  // a line under the controls, or null
    GtkWidget* window_ = nullptr;
    GtkListView refreshList_, resolutionList_, colorList_, aspectList_, samplesList_;
    bool cancelled_ = true;  // true unless Start ended the dialog
    bool finished_ = false;

    // What a list's notification needs: the dialog and the choice it makes.
    struct ListBinding {
        GtkConfigDialog* dialog;
        Choice choose;
    };
    ListBinding bindings_[5] = {};
};

const GtkConfigDialog::ListRoute GtkConfigDialog::kListRoutes[5] = {
    {kResolutionListId, &GtkConfigDialog::resolutionList_, &ConfigDialogLogic::chooseResolution},
    {kColorListId, &GtkConfigDialog::colorList_, &ConfigDialogLogic::chooseColor},
    {kRefreshListId, &GtkConfigDialog::refreshList_, &ConfigDialogLogic::chooseRefresh},
    {kAspectListId, &GtkConfigDialog::aspectList_, &ConfigDialogLogic::chooseAspect},
    {kSamplesListId, &GtkConfigDialog::samplesList_, &ConfigDialogLogic::chooseSamples},
};

void applyDialogStyle(GtkWidget* window) {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kDialogStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// Room under the controls for a notice of two lines.
constexpr int kNoticeHeight = 34;

// A label wider than its list's column (a font larger than the layout's) is drawn smaller to fit:
// each label stands 2 pixels right of its list, so it ends 2 pixels short of its own width.
void fitLabel(GtkWidget* label, int width) {
    int natural = 0;
    pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(label)), &natural, nullptr);
    const int column = width - 2;
    if (natural <= column) return;
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_scale_new(static_cast<double>(column) / natural));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
}

// Draws the queued changes and hands them to the X server, so the window appears or goes at once.
void settleEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
    gdk_display_flush(gdk_display_get_default());
}

bool GtkConfigDialog::run() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), kConfigDialogTitle);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    applyDialogStyle(window_);
    g_signal_connect(window_, "delete-event", G_CALLBACK(closeBoxPressed), this);

    GtkWidget* layout = gtk_fixed_new();
    gtk_widget_set_size_request(layout, kDialogClientWidth,
                                kDialogClientHeight + (notice_ != nullptr ? kNoticeHeight : 0));
    gtk_container_add(GTK_CONTAINER(window_), layout);
    for (const ControlLayout& control : kDialogControls) {
        GtkWidget* widget = createControl(control);
        gtk_widget_set_size_request(widget, control.width, control.height);
        gtk_fixed_put(GTK_FIXED(layout), widget, control.x, control.y);
        if (control.kind == ControlKind::Label) fitLabel(widget, control.width);
    }
    if (notice_ != nullptr) {
        GtkWidget* notice = gtk_label_new(notice_);
        gtk_label_set_xalign(GTK_LABEL(notice), 0.0f);
        gtk_widget_set_size_request(notice, kDialogClientWidth - 14, kNoticeHeight);
        gtk_fixed_put(GTK_FIXED(layout), notice, 7, kDialogClientHeight);
        fitLabel(notice, kDialogClientWidth - 12);
    }
    controlsCreated(displayModes_, {&resolutionList_, &colorList_, &refreshList_, &aspectList_, &samplesList_});

    gtk_widget_show_all(window_);
    gtk_main();

    gtk_widget_destroy(window_);
    settleEvents();
    return !cancelled_;
}

GtkWidget* GtkConfigDialog::createControl(const ControlLayout& control) {
    switch (control.kind) {
        case ControlKind::Label: {
            GtkWidget* label = gtk_label_new(control.text);
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
            return label;
        }
        case ControlKind::List: return createList(control.id);
        case ControlKind::PushButton: return createPushButton(control);
        case ControlKind::CheckBox: return createCheckBox(control);
    }
    return gtk_label_new(control.text);
}

GtkWidget* GtkConfigDialog::createList(int id) {
    for (int i = 0; i < 5; ++i) {
        if (kListRoutes[i].id != id) continue;
        bindings_[i] = {this, kListRoutes[i].choose};
        GtkListView& view = this->*kListRoutes[i].view;
        view.onUserSelection(listChosen, &bindings_[i]);
        return view.widget();
    }
    return gtk_label_new("");
}

GtkWidget* GtkConfigDialog::createCheckBox(const ControlLayout& control) {
    GtkWidget* box = gtk_check_button_new_with_label(control.text);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), TRUE);
    g_object_set_data(G_OBJECT(box), "control-id", GINT_TO_POINTER(control.id));
    g_signal_connect(box, "toggled", G_CALLBACK(checkBoxToggled), this);
    return box;
}

GtkWidget* GtkConfigDialog::createPushButton(const ControlLayout& control) {
    GtkWidget* button = gtk_button_new_with_label(control.text);
    g_object_set_data(G_OBJECT(button), "control-id", GINT_TO_POINTER(control.id));
    g_signal_connect(button, "clicked", G_CALLBACK(pushButtonClicked), this);
    return button;
}

void GtkConfigDialog::onStart() { endDialog(false); }

void GtkConfigDialog::onCancel() { endDialog(true); }

// Handed to the desktop's URL opener as a URI; a failure to open it is silent.
void GtkConfigDialog::onVisitUs() {
    GError* error = nullptr;
    gtk_show_uri_on_window(GTK_WINDOW(window_), kGroupWebAddress, GDK_CURRENT_TIME, &error);
    if (error != nullptr) g_error_free(error);
}

// Start, Cancel and the close box each end the loop; the first of them decides.
void GtkConfigDialog::endDialog(bool cancelled) {
    if (finished_) return;
    finished_ = true;
    cancelled_ = cancelled;
    gtk_main_quit();
}

void GtkConfigDialog::listChosen(int selection, void* route) {
    auto* binding = static_cast<ListBinding*>(route);
    (binding->dialog->*binding->choose)(selection);
}

// GTK has already flipped the box; the field follows the box's new state.
void GtkConfigDialog::checkBoxToggled(GtkToggleButton* box, gpointer self) {
    auto* dialog = static_cast<GtkConfigDialog*>(self);
    const bool wasChecked = !gtk_toggle_button_get_active(box);
    if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(box), "control-id")) == kFullscreenId) {
        dialog->toggleFullscreen(wasChecked);
    } else {
        dialog->toggleShowText(wasChecked);
    }
}

void GtkConfigDialog::pushButtonClicked(GtkButton* button, gpointer self) {
    auto* dialog = static_cast<GtkConfigDialog*>(self);
    switch (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "control-id"))) {
        case kStartId: dialog->onStart(); break;
        case kCancelId: dialog->onCancel(); break;
        case kVisitUsId: dialog->onVisitUs(); break;
        default: break;
    }
}

gboolean GtkConfigDialog::closeBoxPressed(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer self) {
    static_cast<GtkConfigDialog*>(self)->onCancel();
    return TRUE;  // the window is destroyed once the loop has ended
}

}  // namespace

DialogOutcome runGtkConfigDialog(const DisplayModeSource& displayModes, DisplaySettings& settings, const char* notice) {
    gtk_disable_setlocale();  // the show formats and parses numbers in the C locale
    if (!gtk_init_check(nullptr, nullptr)) return DialogOutcome::NoWindow;
    GtkConfigDialog dialog(displayModes, notice);
    if (!dialog.run()) return DialogOutcome::Cancel;
    settings = dialog.settings;
    return DialogOutcome::Start;
}
