#pragma once
// Hearing what the editor plays through the private sound server, whose recorder hears what its
// player plays: an ear of the test's own, and the judge of whether the sound heard is the sound.
#include "TransportHarness.h"

#include "sound/DataBlock.h"

#include <memory>
#include <string>
#include <vector>

constexpr unsigned kFrame = 4; // 16-bit stereo at 44100 Hz

WAVEFORMATEX CdFormat();

// A recorder of its own that keeps every buffer it gets back, for hearing what the other side did.
class Ear {
public:
    Ear(NotifyWindow& window, unsigned buffers, unsigned bufferBytes)
        : m_window(window)
        , m_device(bufferBytes, window.Handle())
    {
        WAVEFORMATEX format = CdFormat();
        m_bOpen = m_device.Open(&format);
        for (unsigned i = 0; m_bOpen && i < buffers; ++i) {
            m_blocks.push_back(std::make_unique<CDataBlock>(i, CBlockFormat(44100, 2, 2), bufferBytes, nullptr));
            m_chains.push_back(TransportChain {nullptr, m_blocks.back().get(), i, 1, 0, 0, 0});
        }
        for (unsigned i = 0; m_bOpen && i < buffers; ++i)
            m_bOpen = m_device.AddBuffer(m_blocks[i].get(), &m_chains[i]);
        m_bOpen = m_bOpen && m_device.Start();
    }
    bool IsOpen() const { return m_bOpen; }
    // The sound server delivers its first buffer late: what plays before it may be lost.
    bool WaitUntilHearing()
    {
        return NotifyWindow::PumpUntil([&] { return !m_window.m_returned.empty(); }, 5000);
    }
    // Stops, and answers every byte heard in order.
    std::string Heard()
    {
        const size_t before = m_window.m_returned.size();
        NotifyWindow::PumpUntil([&] { return m_window.m_returned.size() >= before + 5; }, 5000);
        m_device.Reset();
        NotifyWindow::PumpUntil([&] { return m_window.m_returned.size() >= m_blocks.size(); }, 5000);
        std::string heard;
        for (WAVEHDR* header : m_window.m_returned) {
            heard.append(header->lpData, header->dwBytesRecorded);
            m_device.ReleaseBuffer(header);
        }
        m_window.m_returned.clear();
        m_device.Close();
        return heard;
    }

private:
    NotifyWindow& m_window;
    CWaveInDevice m_device;
    std::vector<std::unique_ptr<CDataBlock>> m_blocks;
    std::vector<TransportChain> m_chains;
    bool m_bOpen = false;
};

// What was heard is the sound in order and nothing else: stretches (a start, a resume, or the
// server running late under load begins one), each within a few milliseconds of where the one
// before ended, the last ending with the sound or within a few milliseconds of its end.
testing::AssertionResult HeardInOrder(const std::string& heard, const std::string& sound);
