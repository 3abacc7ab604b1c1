#pragma once

#include "ui/list_view.h"

#include <gtk/gtk.h>

// A bordered, scrolling single-selection list of texts. Only the user's selections are reported.
class GtkListView final : public ListView {
public:
    using SelectionHandler = void (*)(int selection, void* context);

    GtkListView();

    void reset() override;
    void addText(const char* text) override;
    void select(int index) override;

    GtkWidget* widget() const { return frame_; }  // what the layout places
    void onUserSelection(SelectionHandler handler, void* context);

private:
    static void rowSelected(GtkListBox* list, GtkListBoxRow* row, gpointer self);

    GtkWidget* frame_;
    GtkListBox* list_;
    SelectionHandler handler_ = nullptr;
    void* context_ = nullptr;
    bool changingFromCode_ = false;  // selections made by the dialog itself are not the user's
};
