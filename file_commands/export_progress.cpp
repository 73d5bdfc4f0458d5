/*
 * Runs the work on a second thread while the window's thread polls the writers' picture count and
 * updates the dialog. Cancelling only leaves a request for the work to find; the dialog stays up
 * until the work returns, and the result is settled after the join.
 */
#include "file_commands/export_progress.h"

#include "media/export_cancel.h"
#include "media/media_progress.h"
#include "texts/export_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>

#include <atomic>
#include <thread>

namespace {

class ExportDialog : public Fl_Double_Window {
public:
    ExportDialog(Fl_Window* over, long total)
        : Fl_Double_Window(420, 130, texts::tr(texts::export_dialog_title)), total_(total)
    {
        text_ = new Fl_Box(15, 12, 390, 22);
        text_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        bar_ = new Fl_Progress(15, 40, 390, 22);
        bar_->minimum(0);
        // A total of 0 would leave the bar without a range, so its maximum becomes 1.
        bar_->maximum(total > 0 ? float(total) : 1.0f);
        bar_->selection_color(FL_BLUE);
        note_ = new Fl_Box(15, 66, 390, 20, texts::tr(texts::export_blocks_commands));
        note_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        note_->labelsize(12);
        cancel_ = new Fl_Button(300, 93, 105, 28, texts::tr(texts::button_cancel));
        cancel_->callback(cb_cancel, this);
        end();
        // Esc and the window's close box cancel too.
        callback(cb_cancel, this);
        set_modal();
        if (over != nullptr)
            position(over->x() + (over->w() - w()) / 2, over->y() + (over->h() - h()) / 2);
        show_count(0);
    }

    void show_count(long done)
    {
        // The polling goes on after Cancelar and would write the count over the cancelling text.
        if (cancelling_)
            return;
        text_->copy_label(export_progress_text(done, total_).c_str());
        // The bar stops at the total even when the text shows more.
        bar_->value(float(done < total_ ? done : total_));
    }

private:
    static void cb_cancel(Fl_Widget*, void* data) { static_cast<ExportDialog*>(data)->cb_cancel_i(); }
    void cb_cancel_i()
    {
        if (cancelling_)
            return;
        cancelling_ = true;
        export_cancel_request();
        text_->copy_label(texts::tr(texts::export_cancelling));
        cancel_->deactivate();
    }

    long total_;
    bool cancelling_ = false;
    Fl_Box* text_;
    Fl_Progress* bar_;
    Fl_Box* note_;
    Fl_Button* cancel_;
};

}  // namespace

std::string export_progress_text(long done, long total)
{
    return texts::format(texts::export_progress, done, total);
}

ExportResult run_export_with_progress(Fl_Window* window, long pictures, ExportWork work,
                                      void* data)
{
    export_cancel_clear();
    // The count is not reset here: with 1000 before and 1012 now, the dialog shows 12.
    const long before = media_progress().pictures_written;
    ExportDialog dialog(window, pictures);
    dialog.show();

    std::atomic<bool> done{false};
    bool written = false;
    std::thread worker([&] {
        written = work(data);
        // Set after `written`, so once the loop sees it the result is ready.
        done = true;
    });
    while (!done) {
        // Waits at most 50 ms, so the count moves even when no event comes.
        Fl::wait(0.05);
        dialog.show_count(media_progress().pictures_written - before);
    }
    worker.join();
    // Has to be read before the request is cleared. A cancel that comes too late to stop the file
    // still ends as written.
    const bool cancelled = !written && export_cancel_requested();
    export_cancel_clear();
    dialog.hide();
    Fl::check();
    return written ? kExportWritten : cancelled ? kExportCancelled : kExportFailed;
}
