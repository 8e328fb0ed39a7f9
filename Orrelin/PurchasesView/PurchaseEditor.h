#pragma once
// The purchase editor without its layout: one receipt's name, amount, currency, date and covered
// plug-ins as the user edits them, the picker's rows, the message that blocks saving, and the save
// through the store. Its state is made once when the sheet opens and never reloaded from the store.
// Everything runs on the UI thread.

#include "PluginCore/Model/Purchase.h"
#include "PluginCore/Support/Date.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Store;

class PurchaseEditor {
public:
    // `dismiss` closes the sheet, with whether a receipt was saved.
    PurchaseEditor(Store& store, std::optional<std::string> initialProduct, std::optional<Purchase> existing,
                   Date now, std::function<void(bool saved)> dismiss);

    const std::optional<Purchase>& existing() const { return existing_; }
    // "Kauf erfassen" or "Kauf bearbeiten".
    QString heading() const;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& amount() const { return amount_; }
    void setAmount(std::string amount) { amount_ = std::move(amount); }
    const std::string& currency() const { return currency_; }
    void setCurrency(std::string currency) { currency_ = std::move(currency); }
    Date date() const { return date_; }
    void setDate(Date date) { date_ = date; }
    const QString& search() const { return search_; }
    void setSearch(QString search) { search_ = std::move(search); }

    // The covered plug-ins, earlier assignments (ids no longer in the library) included.
    const std::set<std::string>& selected() const { return selected_; }
    // Ticking adds the id, unticking removes it; an empty selection ends "Nur Auswahl".
    void setTicked(const std::string& pluginID, bool ticked);

    bool selectedOnly() const { return selectedOnly_; }
    // Switching on needs a selection; switching off is always possible.
    void setSelectedOnly(bool on);
    bool canToggleSelectedOnly() const { return selectedOnly_ || !selected_.empty(); }
    // "Nur Auswahl (n)".
    QString selectedOnlyLabel() const;

    struct Row {
        std::string pluginID;
        QString label; // "name · maker"
        bool ticked;
        bool operator==(const Row&) const = default;
    };
    // The library's plug-ins in library order, whatever their visibility, as the filters pass them.
    std::vector<Row> rows() const;
    // Laid over the list while it is empty.
    QString emptyListText() const;

    // Selected ids that no plug-in of the library has.
    int earlierAssignments() const;
    // None while there are none.
    std::optional<QString> earlierAssignmentsCaption() const;

    std::optional<std::string> validation() const;
    bool canSave() const { return !validation(); }
    // What the message line shows: a refused save (as an error) in place of the validation.
    struct Message {
        QString text;
        bool error;
        bool operator==(const Message&) const = default;
    };
    std::optional<Message> message() const;
    const std::optional<QString>& saveError() const { return saveError_; }

    // Saves through the store and closes the sheet; a refusal keeps it open with the store's reason.
    // Nothing happens while the validation names a problem.
    bool save();
    void cancel();

    static QString placeholderTitle() { return QStringLiteral("Bezeichnung, z. B. Studio Bundle"); }

private:
    Store& store_;
    std::optional<Purchase> existing_;
    std::function<void(bool)> dismiss_;
    std::string title_;
    std::string amount_;
    std::string currency_;
    Date date_;
    std::set<std::string> selected_;
    QString search_;
    bool selectedOnly_;
    std::optional<QString> saveError_;
};

} // namespace qel
