#pragma once
// The Qt window whose COM1 leads to a pty, as the window tests that drive a port use it: the
// line opened with "Open", replies handed over as the serial component would, the capture
// chosen in the scripted dialog, and the text of the last error box.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <memory>
#include <string>

#include "app/qt/form1.h"
#include "support/pty_peer.h"
#include "support/reply_builder.h"
#include "support/scripted_form.h"

class WindowOnALine : public testing::Test {
protected:
    // Links COM1 to the pty and clicks "Open", so that the command buttons work.
    void OpenLine() {
        ports.Link("COM1", peer.SlavePath());
        form->BitBtn1->click();
        ASSERT_EQ(form->BitBtn1->text(), "Close");
    }
    void Receive(const Bytes& chunk) {
        form->Core().Comm1.OnReceiveData(&form->Core().Comm1, chunk.data(),
                                         static_cast<uint16_t>(chunk.size()));
    }
    // Ticks "SaveToFile" and confirms `path` in the dialog.
    void ChooseCapture(const std::string& path) {
        dialogs->saveAnswers.push_back(path);
        form->CheckBox1->setChecked(true);
    }
    std::string LastError() const {
        return dialogs->errors.empty() ? "" : dialogs->errors.back().text;
    }

    PortsFolder ports;
    PtyPeer peer;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TForm1> form = MakeScriptedForm(dialogs);
};
