/*
 * Runs the radio procedures and the threads that run them. Each CRadioSession procedure opens the
 * link and reads or writes fixed memory ranges through it, posting progress on the TransferMessage
 * signal. It ends in CloseAndComplete, or at the first failing step goes through Fail and
 * CloseAndReport, which post the failure and then close. CSessionWorker runs one body per
 * std::thread: Launch refuses to overlap runs through m_running, TakeCable polls the system cable
 * mutex, and the body then sets the session target and calls the procedures in order, StartSession
 * first and ResetRadio last. Every procedure except StartSession takes the process-wide session
 * lock inside the cable mutex.
 */
#include "radio/RadioSession.h"

#include "radio/CableStatus.h"
#include "radio/RadioMemoryMap.h"
#include "radio/SystemLock.h"
#include "radio/RememberedPassword.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace RadioMemoryMap;
using VC = VirtualCP;

// Data byte 2 of the status answer, top three bits cleared.
constexpr int kStatusByte = 2;
// With kStatusByte in CheckRadioStatus: a byte 0xE0 masks to 0 and passes, while 0xE3 gives code 3
// and a radio warning.
constexpr quint8 kStatusMask = 0x1F;
// Data bytes 1-3 of the version answer.
constexpr int kFirmwareBytes = 1;
// How often a worker tries the cable mutex again while it waits for it.
constexpr int kCableRetryMs = 10;

} // namespace

// The link is created and owned here but stays closed until a procedure opens it at m_cableIndex.
CRadioSession::CRadioSession(int cableIndex, QObject *parent)
    : QObject(parent)
    , m_cableIndex(cableIndex)
    , m_link(std::make_unique<CRadioLink>())
{
}

CRadioSession::~CRadioSession()
{
    // Drops the target connection under the target mutex, so the signal reaches no receiver from
    // here on.
    ClearTarget();
}

std::mutex &CRadioSession::SessionLock()
{
    // A function-local static: one mutex shared by every session in the process, initialised on
    // first use.
    static std::mutex lock;
    return lock;
}

void CRadioSession::SetTarget(QObject *receiver, Handler handler)
{
    // Serialises SetTarget calls, so two threads can't both disconnect and then each connect,
    // leaving two live targets.
    std::lock_guard<std::mutex> lock(m_targetMutex);
    if (m_targetConnection)
        QObject::disconnect(m_targetConnection);
    m_targetConnection = {};
    // A null receiver or an empty handler leaves no connection; Post then emits to nobody, which
    // is what ClearTarget relies on.
    if (receiver && handler)
        m_targetConnection = connect(this, &CRadioSession::TransferMessage, receiver, std::move(handler),
                                     Qt::QueuedConnection);
}

void CRadioSession::ClearTarget()
{
    SetTarget(nullptr, {});
}

void CRadioSession::Post(TransferKind kind, int value)
{
    // Emitted on the worker thread; the queued connection carries the two ints to the receiver's
    // event loop.
    emit TransferMessage(int(kind), value);
}

void CRadioSession::Fail(int value)
{
    // The failure goes out before the close, so a failed close adds its failure -1 after this one.
    Post(TransferKind::Failed, value);
    CloseAndReport();
}

void CRadioSession::CloseAndReport()
{
    if (!m_link->Close())
        Post(TransferKind::Failed, -1);
}

bool CRadioSession::CloseAndComplete()
{
    if (!m_link->Close()) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    Post(TransferKind::Completed, 0);
    return true;
}

bool CRadioSession::CheckRadioStatus()
{
    // Zero-initialised, so bytes the link does not fill read as 0.
    std::array<quint8, kResponseSize> response{};
    const int result = m_link->ReadStatus(response);
    // A result of 0 also fails: the answer came without the status data.
    if (result <= 0) {
        Fail(result);
        return false;
    }
    const int code = response[kStatusByte] & kStatusMask;
    if (code != 0) {
        Post(TransferKind::RadioWarning, code);
        CloseAndReport();
        return false;
    }
    return true;
}

bool CRadioSession::ReadBlock(quint32 address, int length, quint8 *destination)
{
    // The link takes length before address; destination must hold at least length bytes.
    const int result = m_link->ReadBlock(length, address, std::span<quint8>(destination, size_t(length)));
    if (result <= 0) {
        Fail(result);
        return false;
    }
    return true;
}

bool CRadioSession::Require(int result)
{
    // Unlike ReadBlock, a result of 0 passes; only negative results fail. The write steps use
    // this.
    if (result < 0) {
        Fail(result);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

bool CRadioSession::Identify(CRadioIdentity &identity, QByteArray *serial)
{
    // Held until return, including the final close.
    std::lock_guard<std::mutex> session(SessionLock());
    // Outputs are reset first, so a failure leaves a default identity and an empty serial apart
    // from fields filled before it.
    identity = CRadioIdentity{};
    if (serial)
        serial->clear();
    if (!m_link->Open(m_cableIndex)) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    if (!CheckRadioStatus())
        return false;

    std::array<quint8, kHeaderIdentitySize> header{};
    if (!ReadBlock(kHeaderIdentity, kHeaderIdentitySize, header.data()))
        return false;
    // The first kModelCharacterCount bytes are the model characters, the next kModelDigitCount
    // bytes the model digits.
    std::copy_n(header.begin(), CRadioIdentity::kModelCharacterCount, identity.modelCharacters.begin());
    std::copy_n(header.begin() + CRadioIdentity::kModelCharacterCount, CRadioIdentity::kModelDigitCount,
                identity.modelDigits.begin());
    // Header:: constants are offsets in the whole header; subtracting kModelCharacters turns them
    // into indices into this block, whose byte 0 is the first model character.
    identity.codeplugPhase = header[Header::kCodeplugPhase - Header::kModelCharacters];
    identity.codeplugVersion = header[Header::kCodeplugVersion - Header::kModelCharacters];
    Post(TransferKind::Progress, 20);

    std::array<quint8, kResponseSize> response{};
    const int version = m_link->ReadVersion(response);
    if (version <= 0) {
        Fail(version);
        return false;
    }
    // Byte 0 of the answer is skipped; bytes 1, 2 and 3 are phase, version and revision.
    identity.firmwarePhase = response[kFirmwareBytes];
    identity.firmwareVersion = response[kFirmwareBytes + 1];
    identity.firmwareRevision = response[kFirmwareBytes + 2];
    Post(TransferKind::Progress, 40);

    quint8 maxCode = 0;
    // The firmware decides where the max code lives; from the older location only the low seven
    // bits count, e.g. 0x85 becomes 0x05.
    if (IdentifyReadsNewerMaxCode(identity.firmwarePhase, identity.firmwareVersion, identity.firmwareRevision)) {
        if (!ReadBlock(kLimitMaxCodeNewer, 1, &maxCode))
            return false;
    } else {
        if (!ReadBlock(kLimitMaxCodeOlder, 1, &maxCode))
            return false;
        maxCode &= 0x7F;
    }
    identity.maxCode = maxCode;

    if (!ReadBlock(kPassword, kPasswordSize, identity.password.data()))
        return false;
    Post(TransferKind::Progress, 60);

    std::array<quint8, kValidFrequenciesReadSize> frequencies{};
    if (!ReadBlock(kValidFrequencies, kValidFrequenciesReadSize, frequencies.data()))
        return false;
    // Only the first byte of the block read is kept.
    identity.validFrequencies = frequencies[0];
    Post(TransferKind::Progress, 80);

    if (!ReadBlock(kCloneCompatibility, 1, &identity.serialCloneCompatibility))
        return false;
    if (serial) {
        std::array<quint8, kHeaderSerialSize> bytes{};
        if (!ReadBlock(kHeader, kHeaderSerialSize, bytes.data()))
            return false;
        // The serial stops at the first zero byte, or spans all kHeaderSerialSize bytes when there
        // is none, and is then trimmed of whitespace.
        const auto end = std::find(bytes.begin(), bytes.end(), quint8(0));
        *serial = QByteArray(reinterpret_cast<const char *>(bytes.data()), end - bytes.begin()).trimmed();
    }
    Post(TransferKind::Progress, 100);
    // Even after every read succeeded, Identify answers false when the close fails.
    return CloseAndComplete();
}

// Takes no session lock; any result of 1 or more counts as started.
bool CRadioSession::StartSession()
{
    if (!m_link->Open(m_cableIndex)) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    std::array<quint8, kResponseSize> response{};
    const int result = m_link->StartSession(response);
    if (result >= 1)
        return CloseAndComplete();
    Fail(result);
    return false;
}

bool CRadioSession::ReadRadio(VirtualCP &image)
{
    std::lock_guard<std::mutex> session(SessionLock());
    // Cleared first; a failure later leaves whatever was unpacked up to that step.
    image.Clear();
    if (!m_link->Open(m_cableIndex)) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    if (!CheckRadioStatus())
        return false;
    Post(TransferKind::Progress, 10);

    std::array<quint8, kHeaderSize> header{};
    if (!ReadBlock(kHeader, kHeaderSize, header.data()))
        return false;
    UnpackHeader(header, image);
    Post(TransferKind::Progress, 20);

    std::array<quint8, kSynthBaseSize> synth{};
    if (!ReadBlock(kSynthBase, kSynthBaseSize, synth.data()))
        return false;
    UnpackSynthBase(synth, image);
    Post(TransferKind::Progress, 30);

    std::array<quint8, kResponseSize> response{};
    const int version = m_link->ReadVersion(response);
    if (version <= 0) {
        Fail(version);
        return false;
    }
    UnpackFirmware(response[kFirmwareBytes], response[kFirmwareBytes + 1], response[kFirmwareBytes + 2], image);
    Post(TransferKind::Progress, 40);

    std::array<quint8, kLimitRecordSize> limits{};
    if (!ReadBlock(kLimitRecord, kLimitRecordSize, limits.data()))
        return false;
    UnpackLimitRecord(limits, image);
    // These handhelds have no repeater feature to switch off.
    const quint8 digit1 = image.ModelDigit(0);
    // Example: model digit 4 with third model character 'X' clears the flag; digit 4 with 'D', or
    // digit 6, leaves it as unpacked.
    if ((digit1 == 4 || digit1 == 5) && image.ModelCharacter(2) != 'D')
        image.Set(VC::kDisableRepeaterFeature, false);
    Post(TransferKind::Progress, 50);

    quint8 clone = 0;
    if (!ReadBlock(kCloneCompatibility, 1, &clone))
        return false;
    image.Set(VC::kSerialCloneCompatibility, clone);
    Post(TransferKind::Progress, 60);

    std::array<quint8, kSettingsBlockReadSize> block{};
    if (!ReadBlock(kSettingsBlock, kSettingsBlockReadSize, block.data()))
        return false;
    UnpackSettingsBlock(block, image);
    Post(TransferKind::Progress, 70);

    // The radio may count more frequencies than the image holds; the rest
    // is read and not kept.
    const int frequencies = image.Get(VC::kMaxValidFreqs);
    if (frequencies > 0) {
        // All records come in one ReadBlock, kSize bytes per record the radio counts.
        std::vector<quint8> records(size_t(FrequencyRecord::kSize * frequencies));
        if (!ReadBlock(kFrequencyRecords, int(records.size()), records.data()))
            return false;
        const std::span<const quint8> all(records);
        // Record j starts at byte kSize * j of that buffer.
        for (int j = 0; j < std::min(frequencies, VC::kFrequencyCount); ++j)
            UnpackFrequencyRecord(all.subspan(size_t(FrequencyRecord::kSize * j)).first<FrequencyRecord::kSize>(), j,
                                  image);
    }
    Post(TransferKind::Progress, 80);

    std::array<quint8, kStartEndFrequencySize> band{};
    if (!ReadBlock(kStartEndFrequency, kStartEndFrequencySize, band.data()))
        return false;
    UnpackStartEndFrequency(band, image);
    Post(TransferKind::Progress, 100);
    return CloseAndComplete();
}

bool CRadioSession::WriteRadio(const VirtualCP &image, WrittenRanges *written)
{
    std::lock_guard<std::mutex> session(SessionLock());
    // Reset before anything, so a failure before the first write leaves Nothing.
    m_writeState = WriteState::Nothing;
    if (written)
        written->clear();
    if (!m_link->Open(m_cableIndex)) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    if (!CheckRadioStatus())
        return false;

    // The radio's own bytes first, as many as will be written, so that every
    // bit and byte the image does not own goes back as the radio had it.
    std::array<quint8, kWorkBufferSize> work{};
    // The length follows the image's max codes; the read goes through Require, so a result of 0 is
    // accepted here, unlike in ReadBlock.
    const int length = SettingsBlockWriteLength(image.Get(VC::kMaxCodes));
    const int read = m_link->ReadBlock(length, kSettingsBlock, std::span<quint8>(work).first(size_t(length)));
    if (!Require(read))
        return false;
    Post(TransferKind::Progress, 10);

    // Packing lays the image's fields over the radio's bytes just read in work.
    PackSettingsBlock(image, work);
    // Recorded before the write request, so the range is listed even when that write fails.
    if (written)
        written->push_back({kSettingsBlock, QByteArray(reinterpret_cast<const char *>(work.data()), length), {}});
    // Set before the request, because a failing write may already have stored some bytes.
    m_writeState = WriteState::Partly;
    if (!Require(m_link->WriteBlock(std::span<const quint8>(work).first(size_t(length)), kSettingsBlock)))
        return false;
    if (!Require(m_link->Control(kControlAfterSettings.p1, kControlAfterSettings.p2, kControlAfterSettings.p3)))
        return false;
    Post(TransferKind::Progress, 20);

    // Flag byte read, one bit cleared, written back, control, clear range zeroed, table written
    // only when it differs, then commit. None of this goes into written, so VerifyRadio does not
    // read it back.
    if (NeedsR16Correction(image)) {
        std::array<quint8, CRadioLink::kMaxChunk> chunk{};
        if (!Require(m_link->ReadBlock(1, kR16Flags, chunk)))
            return false;
        // Only kR16FlagsClearedBit is cleared; the radio's other bits in that byte go back
        // unchanged.
        const quint8 flags = quint8(chunk[0] & ~kR16FlagsClearedBit);
        if (!Require(m_link->WriteBlock(std::span<const quint8>(&flags, 1), kR16Flags)))
            return false;
        if (!Require(m_link->Control(kControlR16.p1, kControlR16.p2, kControlR16.p3)))
            return false;
        const std::array<quint8, kR16ClearSize> zeros{};
        if (!Require(m_link->WriteBlock(zeros, kR16Clear)))
            return false;
        if (const auto *table = R16Table(image)) {
            std::array<quint8, kR16TableSize> current{};
            if (!Require(m_link->ReadBlock(kR16TableSize, kR16Table, current)))
                return false;
            // The write runs only when the radio's table differs; when they match, the short
            // circuit skips it.
            if (current != *table && !Require(m_link->WriteBlock(*table, kR16Table)))
                return false;
        }
        if (!Require(m_link->Control(kControlCommit.p1, kControlCommit.p2, kControlCommit.p3)))
            return false;
    }
    Post(TransferKind::Progress, 30);
    work.fill(0);

    // At most kFrequencyCount records go out, while SetFrequencyCount later sends the image's full
    // count.
    const int frequencies = std::min<int>(image.Get(VC::kMaxValidFreqs), VC::kFrequencyCount);
    bool companderMarked = false;
    // The radio keeps each record at 0x10800 + 6 j, one run for all of them.
    WrittenRange records{kFrequencyRecords, {}, {}};
    // Records are appended in index order, so the recorded range is one contiguous run from
    // kFrequencyRecords.
    for (int j = 0; j < frequencies; ++j) {
        const std::array<quint8, FrequencyRecord::kSize> record = PackFrequencyRecord(image, j);
        records.bytes.append(reinterpret_cast<const char *>(record.data()), FrequencyRecord::kSize);
        if (image.Get(j, VC::Frequency::kCompanderLleMode) == kCompanderModeMarked)
            companderMarked = true;
        if (!Require(m_link->WriteFrequencyRecord(j, record)))
            return false;
        // Progress milestones by quarter: with 8 records, j = 2, 4 and 6 post 40, 50 and 60; with
        // 1 record all three quotients are 0, so j = 0 posts all three.
        if (j == frequencies / 4)
            Post(TransferKind::Progress, 40);
        if (j == frequencies / 2)
            Post(TransferKind::Progress, 50);
        if (j == 3 * frequencies / 4)
            Post(TransferKind::Progress, 60);
    }
    Post(TransferKind::Progress, 70);
    if (written && frequencies > 0)
        written->push_back(std::move(records));

    quint8 marker = 0;
    // Through ReadBlock, so a result of 0 fails here too.
    if (!ReadBlock(kCompanderMarker, 1, &marker))
        return false;
    Post(TransferKind::Progress, 80);
    // The marker is only ever set, when the radio has the plain value and at least one written
    // record is marked; it is never set back.
    if (marker == kCompanderMarkerPlain && companderMarked) {
        const quint8 set = kCompanderMarkerSet;
        if (!Require(m_link->WriteBlock(std::span<const quint8>(&set, 1), kCompanderMarker)))
            return false;
        if (!Require(m_link->Control(kControlCommit.p1, kControlCommit.p2, kControlCommit.p3)))
            return false;
    }
    Post(TransferKind::Progress, 90);

    const int count = image.Get(VC::kMaxValidFreqs);
    const bool programmingMode = image.Get(VC::kProgrammingModeEnabled) != 0;
    if (!Require(m_link->SetFrequencyCount(count, programmingMode ? 1 : 0)))
        return false;
    // The radio keeps the count and the flag in its limit record.
    if (written) {
        // Only the low byte of count is recorded, e.g. a count of 300 is recorded as 44.
        const char bytes[] = {char(count), char(programmingMode ? Limit::kProgrammingModeBit : 0)};
        const char mask[] = {char(0xFF), char(Limit::kProgrammingModeBit)};
        written->push_back({kValidFrequencies, QByteArray(bytes, 2), QByteArray(mask, 2)});
    }
    // Reached only after SetFrequencyCount succeeded; a failing close after it still leaves
    // Completely.
    m_writeState = WriteState::Completely;
    Post(TransferKind::Progress, 100);
    return CloseAndComplete();
}

bool CRadioSession::VerifyRadio(const WrittenRanges &written)
{
    std::lock_guard<std::mutex> session(SessionLock());
    {
        std::lock_guard<std::mutex> lock(m_mismatchMutex);
        // Cleared under its own mutex before anything else, so LastMismatch never reports a
        // previous run.
        m_mismatch.reset();
    }
    if (!m_link->Open(m_cableIndex)) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    // The floor of 1 keeps the division below defined when the ranges hold no bytes; then only
    // progress 100 is posted.
    const int total = std::max(1, WriteVerify::TotalBytes(written));
    int done = 0;
    int posted = 0;
    for (const WrittenRange &range : written) {
        QByteArray readBack(range.bytes.size(), '\0');
        auto *destination = reinterpret_cast<quint8 *>(readBack.data());
        // Chunk by chunk, so that the progress moves with the reads.
        for (int offset = 0; offset < range.bytes.size(); offset += CRadioLink::kMaxChunk) {
            const int chunk = std::min<int>(CRadioLink::kMaxChunk, int(range.bytes.size()) - offset);
            // Chunks of kMaxChunk from the range's address; the last chunk may be shorter.
            if (!ReadBlock(range.address + quint32(offset), chunk, destination + offset))
                return false;
            done += chunk;
            // Progress rounds down to tens: with total 1000 and done 256, 10 * 256 / 1000 is 2, so
            // 20 is posted if it is more than the last value posted.
            const int percent = 10 * (10 * done / total);
            if (percent > posted && percent < 100) {
                Post(TransferKind::Progress, percent);
                posted = percent;
            }
        }
        // Compared once the whole range is read; the first range that differs stops the verify,
        // and later ranges are not read.
        if (std::optional<VerifyMismatch> mismatch = WriteVerify::FirstMismatch(range, readBack)) {
            {
                std::lock_guard<std::mutex> lock(m_mismatchMutex);
                // Stored before Fail posts, so a handler that gets the failure can already read it
                // through LastMismatch.
                m_mismatch = std::move(mismatch);
            }
            Fail(kVerifyMismatch);
            return false;
        }
    }
    Post(TransferKind::Progress, 100);
    return CloseAndComplete();
}

std::optional<VerifyMismatch> CRadioSession::LastMismatch() const
{
    std::lock_guard<std::mutex> lock(m_mismatchMutex);
    return m_mismatch;
}

bool CRadioSession::ResetRadio()
{
    std::lock_guard<std::mutex> session(SessionLock());
    if (!m_link->Open(m_cableIndex)) {
        Post(TransferKind::Failed, -1);
        return false;
    }
    const int result = m_link->Reset();
    // A result of 0 fails as well as a negative one.
    if (result <= 0) {
        Fail(result);
        return false;
    }
    // The radio restarts; the cable stays open meanwhile.
    if (CStopEvent *stop = m_stop.load())
        stop->Wait(kResetWaitMs);
    else
        QThread::msleep(kResetWaitMs);
    Post(TransferKind::Progress, 100);
    return CloseAndComplete();
}

// ---------------------------------------------------------------------------
// workers

CSessionWorker::CSessionWorker(CRadioSession &session, CCableStatus &cableStatus)
    : m_session(session)
    , m_cableStatus(cableStatus)
{
    // The session keeps the pointer, so every later reset wait of that session watches the cable
    // status's stop event.
    m_session.SetStopEvent(&m_cableStatus.StopEvent());
}

CSessionWorker::~CSessionWorker()
{
    // Blocks until the body has returned; nothing here asks it to stop.
    if (m_thread.joinable())
        m_thread.join();
}

bool CSessionWorker::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

bool CSessionWorker::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked before waiting, so this answers true at once when nothing runs.
    return m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_running; });
}

bool CSessionWorker::Launch(std::function<void()> body)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The run is claimed under the lock before anything else, so a second Launch answers false
        // while this one runs.
        if (m_running)
            return false;
        m_running = true;
    }
    // The previous run has already cleared m_running but its thread may still be exiting; joining
    // here lets m_thread be reassigned.
    if (m_thread.joinable())
        m_thread.join();
    // An earlier GiveUpCable must not cut short this run's wait for the cable.
    m_giveUp.Reset();
    m_thread = std::thread([this, body = std::move(body)] {
        body();
        // m_running is cleared and waiters woken under the lock, so Wait and Launch see the end
        // consistently.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_ended.notify_all();
    });
    return true;
}

bool CSessionWorker::TakeCable()
{
    CSystemMutex &cable = m_cableStatus.CableMutex();
    CStopEvent &shutdown = m_cableStatus.StopEvent();
    // TryLock is polled every kCableRetryMs; shutdown or GiveUpCable ends the wait with the busy
    // flag cleared.
    while (!cable.TryLock()) {
        if (shutdown.IsSet() || m_giveUp.Wait(kCableRetryMs)) {
            m_cableStatus.SetBusy(false);
            return false;
        }
    }
    return true;
}

void CSessionWorker::GiveUpCable()
{
    m_giveUp.Set();
}

void CSessionWorker::AnswerBackup(bool keepGoing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Shares m_ended with Wait; waking all lets WaitForBackupAnswer see the answer at once instead
    // of at its next poll.
    m_backupAnswer = keepGoing;
    m_ended.notify_all();
}

bool CSessionWorker::WaitForBackupAnswer()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Timed waits, so the stop event is checked every kCableRetryMs even when no answer comes.
    while (!m_backupAnswer) {
        if (m_cableStatus.StopEvent().IsSet())
            return false;
        m_ended.wait_for(lock, std::chrono::milliseconds(kCableRetryMs));
    }
    return *m_backupAnswer;
}

void CSessionWorker::ReleaseCable()
{
    m_cableStatus.CableMutex().Unlock();
}

bool CSessionWorker::StartIdentify(CRadioIdentity &identity, Target target, QByteArray *serial)
{
    // identity and serial are captured by reference and pointer and used on the worker thread.
    return Launch([this, &identity, target, serial] {
        if (!TakeCable())
            return;
        m_session.SetTarget(target.receiver, target.handler);
        m_session.Identify(identity, serial);
        ReleaseCable();
    });
}

bool CSessionWorker::StartRead(VirtualCP &image, Target target, const std::atomic<bool> *transferRunning)
{
    return Launch([this, &image, target, transferRunning] {
        if (!TakeCable())
            return;
        m_session.SetTarget(target.receiver, target.handler);
        // transferRunning is checked once, after StartSession; ReadRadio and ResetRadio then run
        // without looking again.
        if (m_session.StartSession() && (!transferRunning || transferRunning->load())) {
            m_session.ReadRadio(image);
            m_session.ResetRadio();
        }
        ReleaseCable();
        m_cableStatus.SetBusy(false);
    });
}

bool CSessionWorker::StartWrite(const VirtualCP &image, Target target, CRememberedPassword *remembered,
                                const std::atomic<bool> *transferRunning, WritePlan plan)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before Launch, so an answer given during an earlier write is not taken for this
        // one.
        m_backupAnswer.reset();
    }
    return Launch([this, &image, target, remembered, transferRunning, plan] {
        if (!TakeCable())
            return;
        m_session.SetTarget(target.receiver, target.handler);
        // Re-read before each phase, so clearing the flag stops the run before the next phase
        // starts.
        const auto running = [transferRunning] { return !transferRunning || transferRunning->load(); };
        if (m_session.StartSession() && running()) {
            // Nothing goes to the radio before its contents are kept.
            bool goOn = true;
            if (plan.backup) {
                m_session.PostPhase(TransferPhase::Backup);
                // A failed backup read, or a cleared flag, leaves goOn false: nothing is written,
                // but the reset below still runs.
                goOn = m_session.ReadRadio(*plan.backup) && running();
                if (goOn) {
                    m_session.PostBackupRead();
                    goOn = WaitForBackupAnswer() && running();
                }
            }
            if (goOn) {
                // A plain write is one phase and says nothing of phases.
                if (plan.backup || plan.verify)
                    m_session.PostPhase(TransferPhase::Write);
                // Verify runs only when the write completed and ranges were recorded.
                if (m_session.WriteRadio(image, plan.written) && plan.verify && plan.written && running()) {
                    m_session.PostPhase(TransferPhase::Verify);
                    m_session.VerifyRadio(*plan.written);
                }
            }
            // Runs whether or not the write or verify succeeded.
            m_session.ResetRadio();
            ReleaseCable();
            m_cableStatus.SetBusy(false);
            // goOn is still true when the write ran and failed, so the password is remembered then
            // too.
            if (remembered && goOn)
                remembered->RememberWritten(image);
        } else {
            ReleaseCable();
            m_cableStatus.SetBusy(false);
        }
    });
}

bool CSessionWorker::StartReset(Target target)
{
    return Launch([this, target] {
        if (!TakeCable())
            return;
        m_session.SetTarget(target.receiver, target.handler);
        // Unlike read and write, neither this body nor the identify body clears the busy flag.
        m_session.ResetRadio();
        ReleaseCable();
    });
}
