/*
 * Wraps a single-selection GtkListBox in a scrolled, bordered frame. reset and select raise
 * changingFromCode_ around their own changes, so any row-selected signal they cause is dropped.
 * Only selections the user makes reach the handler set by onUserSelection, as a row index, or -1
 * when no row is selected.
 */
#include "platform/gtk/gtk_list_view.h"

GtkListView::GtkListView() {
    frame_ = gtk_scrolled_window_new(nullptr, nullptr);
    // Never scrolls sideways; a vertical bar appears only when the rows overflow.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(frame_), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(frame_), GTK_SHADOW_IN);
    list_ = GTK_LIST_BOX(gtk_list_box_new());
    gtk_list_box_set_selection_mode(list_, GTK_SELECTION_SINGLE);
    gtk_container_add(GTK_CONTAINER(frame_), GTK_WIDGET(list_));
    g_signal_connect(list_, "row-selected", G_CALLBACK(rowSelected), this);
}

void GtkListView::reset() {
    changingFromCode_ = true;
    GList* rows = gtk_container_get_children(GTK_CONTAINER(list_));
    for (GList* row = rows; row != nullptr; row = row->next) gtk_widget_destroy(GTK_WIDGET(row->data));
    g_list_free(rows);
    changingFromCode_ = false;
}

void GtkListView::addText(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    // Shown here because rows may be added after the window is already shown.
    gtk_widget_show(label);
    gtk_list_box_insert(list_, label, -1);
}

void GtkListView::select(int index) {
    changingFromCode_ = true;
    GtkListBoxRow* row = gtk_list_box_get_row_at_index(list_, index);
    if (row != nullptr) {
        gtk_list_box_select_row(list_, row);
    } else {
        // An index past the rows, or -1, clears the selection.
        gtk_list_box_unselect_all(list_);
    }
    changingFromCode_ = false;
}

void GtkListView::onUserSelection(SelectionHandler handler, void* context) {
    handler_ = handler;
    context_ = context;
}

void GtkListView::rowSelected(GtkListBox* /*list*/, GtkListBoxRow* row, gpointer self) {
    auto* view = static_cast<GtkListView*>(self);
    if (view->changingFromCode_ || view->handler_ == nullptr) return;
    view->handler_(row != nullptr ? gtk_list_box_row_get_index(row) : -1, view->context_);
}
