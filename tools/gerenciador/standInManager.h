#pragma once

#include "managerScript.h"
#include "payment/tefDialMessage.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <map>
#include <string>

class QWidget;

namespace standin {

// A payment manager of our own that speaks the TEF Dial file protocol from
// the manager's side: it takes each request from the request folder,
// acknowledges it and answers it in the response folder as its script says,
// and writes every request it took, one JSON object a line, into its
// register. For trying a point-of-sale program without a card, a PIN pad or
// a real manager; no money moves.
class StandInManager : public QObject {
    Q_OBJECT

public:
    StandInManager(std::string requestFolder, std::string responseFolder, Script script, std::string registerPath);

private:
    void poll();
    void take(const payment::tefdial::Message& request);
    void acknowledge(const payment::tefdial::Message& request, const ScriptedAnswer& answer);
    void respond(const payment::tefdial::Message& request, const ScriptedAnswer& answer, bool cashierAgrees);
    void askCashier(const payment::tefdial::Message& request, const ScriptedAnswer& answer);
    payment::tefdial::Message responseTo(
        const payment::tefdial::Message& request, const ScriptedAnswer& answer, bool cashierAgrees);
    void awaitTaken(const payment::tefdial::Message& request, const ScriptedAnswer& answer, bool cashierAgrees);
    void write(const char* name, const std::string& bytes, int lockFor);
    void record(const payment::tefdial::Message& request) const;
    ScriptedAnswer nextAnswer(const std::string& operation);
    std::string identificationFor(const payment::tefdial::Message& request, const ScriptedAnswer& answer) const;

    std::string requestFolder_;
    std::string responseFolder_;
    Script script_;
    std::string registerPath_;
    QTimer poll_;
    // One request at a time, as a manager works.
    bool busy_ = false;
    std::int64_t nsu_ = 0;
    QPointer<QWidget> cashierWindow_;
};

} // namespace standin
