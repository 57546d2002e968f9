#include "SendoraDocument.h"

#include "DirectoryBook.h"
#include "sendora/sending/FileIO.h"

#include <climits>

using namespace sendora::sending;

namespace sendora::data {

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

SendoraDocument::SendoraDocument(DocumentEnv env)
    : env_(std::move(env)),
      outbox_(env_.paths, env_.clock, env_.dateFormat),
      queue_(providers_, directory_, env_.settings, outbox_) {}

std::optional<std::string> SendoraDocument::Load() {
    // The data root itself must exist for a missing file to be created empty.
    CreatePrivateFolders(env_.paths.root);
    LoadedRecords<ProviderRecord> loaded = LoadProviders(env_.paths, env_.protector);
    providers_ = std::move(loaded.records);
    std::optional<std::string> problem = std::move(loaded.problem);
    LoadedRecords<DirectoryEntry> dir = LoadPhoneDirectory(env_.paths);
    directory_ = std::move(dir.records);
    // Both files' problems are told: each names its own file and copy.
    if (!problem)
        problem = std::move(dir.problem);
    else if (dir.problem)
        *problem += " " + *dir.problem;
    maxDialAttempts_ = ReadMaxDialAttempts(env_.settings);
    mailFolders_ = ReadMailFolders(env_.settings);
    const Result<void> folders = CreateMessageFolders(env_.paths);
    if (!folders.ok() && !problem) problem = folders.error();
    responseTimeout_ = ReadResponseTimeout(env_.settings);
    return problem;
}

Result<void> SendoraDocument::SaveCentres() { return SaveProviders(env_.paths, providers_, env_.protector); }

SendoraDocument::Notes SendoraDocument::DeleteCentre(size_t index) {
    Notes notes;
    const std::string deleted = providers_[index].name;
    providers_.erase(providers_.begin() + static_cast<std::ptrdiff_t>(index));
    // Messages already taken for sending name their centre; the indexes
    // behind the deleted one have moved.
    std::vector<QueuedMessage>& q = queue_.SendQueue();
    for (auto it = q.begin(); it != q.end();) {
        it->centreIndex = FindServiceCentre(providers_, it->centreName);
        if (it->centreIndex >= 0) {
            ++it;
            continue;
        }
        const Result<std::filesystem::path> r = outbox_.SaveToOutbox(outcome::CentreNotFound, *it, providers_);
        if (!r.ok()) notes.statuses.push_back(r.error());
        it = q.erase(it);
        ++notes.dropped;
    }
    ForgetCentre(deleted, notes);
    return notes;
}

void SendoraDocument::ForgetCentre(const std::string& deleted, Notes& notes) {
    // Another centre of the same name still answers to it.
    if (deleted.empty() || FindServiceCentre(providers_, deleted) >= 0) return;
    std::vector<std::string> told;
    std::vector<std::string> followed = FollowCentre(directory_, deleted, std::nullopt);
    const Result<std::vector<std::string>> inFile = FollowCentreInFile(env_.paths, deleted, std::nullopt);
    if (inFile.ok())
        AddMissingNames(followed, *inFile);
    else
        notes.statuses.push_back(inFile.error());
    if (!followed.empty())
        told.push_back("These directory entries used " + deleted +
                       " as their own Service Centre and no longer have one: " + JoinNames(followed));
    if (ReadDefaultCentreName(env_.settings) == deleted) {
        // Another centre becomes the default only when the user makes it one:
        // messages would go through a centre nobody chose. The setting stays,
        // empty, so that no centre answers to the name it has when absent.
        WriteSetting(env_.settings, setting::DefaultCentre, "");
        told.push_back(deleted + " was the default Service Centre. " + kNoDefaultCentre);
    }
    for (const std::string& t : told) notes.information += (notes.information.empty() ? "" : "\r\n\r\n") + t;
}

SendoraDocument::Notes SendoraDocument::RenameCentre(const std::string& from, const std::string& to) {
    Notes notes;
    FollowCentre(directory_, from, to);
    const Result<std::vector<std::string>> inFile = FollowCentreInFile(env_.paths, from, to);
    if (!inFile.ok()) notes.statuses.push_back(inFile.error());
    if (ReadDefaultCentreName(env_.settings) == from) WriteSetting(env_.settings, setting::DefaultCentre, to);
    queue_.CentreRenamed(from, to);
    return notes;
}

SendoraDocument::Notes SendoraDocument::ModemsMoved(const std::vector<int>& newPositions) {
    Notes notes;
    std::vector<std::string> lost;
    bool changed = false;
    for (ProviderRecord& p : providers_) {
        // A centre keeps its modem as that modem's position in the list.
        const std::optional<int32_t> at = ParseWholeNumber(p.lineDevice, 0, INT32_MAX);
        if (!at || static_cast<size_t>(*at) >= newPositions.size()) continue;
        const int now = newPositions[static_cast<size_t>(*at)];
        if (now == *at) continue;
        changed = true;
        if (now >= 0) {
            p.lineDevice = std::to_string(now);
        } else {
            p.lineDevice.clear();  // no modem, as a centre saved without one
            lost.push_back(p.name);
        }
    }
    if (!changed) return notes;
    const Result<void> saved = SaveCentres();
    if (!saved.ok()) notes.statuses.push_back(saved.error());
    if (!lost.empty())
        notes.information =
            "These service centres used a modem that was removed and no longer have one: " + JoinNames(lost) +
            "\r\n\r\nChoose a modem for each with Settings, Service Centres, Edit.";
    return notes;
}

SendoraDocument::Notes SendoraDocument::DropQueuedMessages() {
    Notes notes;
    // Every message left behind gets an outcome, so none is lost unseen.
    std::vector<QueuedMessage> dropped = queue_.SendQueue();
    dropped.insert(dropped.end(), queue_.Pending().begin(), queue_.Pending().end());
    for (QueuedMessage record : dropped) {
        record.centreIndex = FindServiceCentre(providers_, record.centreName);
        const Result<std::filesystem::path> r = outbox_.SaveToOutbox(outcome::ProgramClosed, record, providers_);
        if (!r.ok()) notes.statuses.push_back(r.error());
    }
    queue_.Clear();
    for (const QueueNote& n : queue_.Notes())
        if (n.kind == QueueNote::Kind::Status) notes.statuses.push_back(n.text);
    queue_.SendQueue().clear();
    return notes;
}

}  // namespace sendora::data
