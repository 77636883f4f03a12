// The page's side: it passes each click to the C++ session and draws what the
// session answers. Nothing here knows how an invoker or a history behaves: every
// slot, count, name and byte drawn is one the session reported (page/session.h).
"use strict";

const byId = (id) => document.getElementById(id);
const make = (tag, text, data) => {
  const element = document.createElement(tag);
  if (text !== undefined) element.textContent = text;
  Object.assign(element.dataset, data || {});
  return element;
};
// The page's own explanation beside what the C++ reported, set apart (.gloss):
// nothing when there is none.
const glossed = (element, gloss) => {
  if (gloss) {
    const words = make("span", `(${gloss})`);
    words.className = "gloss";
    element.append(" ", words);
  }
  return element;
};

// The page's own sentence for each program, beside what the program prints.
const aboutPrograms = {
  "commands-demo": "The demo: two command objects called directly, then the same two through an invoker.",
  "third-command": "A command of one's own, addToTally, which binds a receiver and an amount.",
  undo: "The undo example: runs kept in a history of three, undone and redone.",
  macro: "The macro example: a command made of commands, run in order, nested, with a null step skipped.",
  owning: "An invoker that owns its commands, deleting them through a virtual destructor.",
  "std-function": "Callbacks kept as std::function instead of command classes.",
};

// One memory box: the object's address, size and bytes, a row for each field.
function drawObject(object) {
  const box = make("figure", undefined, { object: object.name, address: object.address, size: object.size,
                                          bytes: object.bytes });
  box.className = "object";
  box.append(make("figcaption", `${object.name}, of class ${object.type}: ${object.size} bytes at ${object.address}`));
  const scroller = make("div");
  scroller.className = "scrolls";
  scroller.tabIndex = 0;
  scroller.setAttribute("role", "group");
  scroller.setAttribute("aria-label", `the bytes of ${object.name}`);
  const table = make("table");
  const head = make("tr");
  for (const title of ["offset", "field", "bytes", "value", "what it is"]) head.append(make("th", title));
  table.append(head);
  for (const field of object.fields) {
    const row = make("tr", undefined, { field: field.name, offset: field.offset, size: field.size,
                                        value: field.value });
    const bytes = object.bytes.slice(2 * field.offset, 2 * (field.offset + field.size)).match(/../g).join(" ");
    for (const text of [`+${field.offset}`, field.name, bytes, field.value]) row.append(make("td", text));
    row.append(glossed(make("td", field.means), field.gloss));
    table.append(row);
  }
  scroller.append(table);
  box.append(scroller);
  return box;
}

function drawState(state) {
  if (state.layoutError !== "") console.error(`the session could not read the objects: ${state.layoutError}`);
  byId("slots").replaceChildren(...state.slots.map((slot) => {
    const li = make("li", `cmds[${slot.slot}]: ${slot.taken ? slot.holds : "free"}`,
                    { slot: slot.slot, taken: slot.taken, holds: slot.holds });
    li.className = slot.taken ? "held" : "";
    return li;
  }));
  byId("runs").textContent = `invokes of this invoker: ${state.invokes}; runs over the whole session: ` +
    `glob ${state.runs.glob}, member ${state.runs.member}`;
  const objects = new Map(state.objects.map((object) => [object.name, object]));
  byId("invoker-memory").replaceChildren(drawObject(objects.get("inv")));
  byId("command-memory").replaceChildren(drawObject(objects.get("glob")), drawObject(objects.get("member")));
  byId("history-memory").replaceChildren(drawObject(objects.get("history")));
  byId("call-of").textContent = state.call.slot < 0 ? "nothing yet" : `cmds[${state.call.slot}]->execute()`;
  byId("call").dataset.slot = state.call.slot;
  byId("call").replaceChildren(...state.call.steps.map((step) => {
    const li = make("li", undefined, { value: step.value });
    li.append(make("span", `${step.read}: `), make("code", step.value));
    if (step.means) li.append(` ${step.means}`);
    return glossed(li, step.gloss);
  }));
  const history = state.history;
  byId("history").replaceChildren(...history.entries.map((entry) => {
    const what = entry.command === "" ? "empty" : `${entry.command}, ${entry.state}; memo ${entry.saved}`;
    const li = make("li", `${entry.index}: ${what}`,
                    { name: entry.command, state: entry.state, saved: entry.saved });
    li.className = entry.state.replace(/ /g, "-");
    return glossed(li, entry.memoMeans);
  }));
  Object.assign(byId("history").dataset, { toUndo: history.toUndo, toRedo: history.toRedo, tally: history.tally });
  byId("history-counts").textContent =
    `tally ${history.tally}, to undo ${history.toUndo}, to redo ${history.toRedo}`;
  byId("sizes").replaceChildren(...state.sizes.map((size) => {
    const row = make("tr");
    for (const text of [size.type, size.here, size.x86_64]) row.append(make("td", String(text)));
    return row;
  }));
}

// A line of what an action did, as the session said it, at the end of `list`,
// with the page's explanation, if any; a line a receiver printed is .printed.
function tell(list, text, data, gloss) {
  const li = glossed(make("li", text, data), gloss);
  if (data && data.printed !== undefined) li.className = "printed";
  list.append(li);
}

function describeAdd(added) {
  if (!added.taken) return `add ${added.number}, ${added.command}: dropped: numCmds stays ${added.numCmds[0]}`;
  const slots = added.slotsChanged.map((change) => `cmds[${change.slot}] ${change.was} → ${change.now}`);
  return `add ${added.number}, ${added.command}: taken: numCmds ${added.numCmds[0]} → ${added.numCmds[1]}` +
    (slots.length > 0 ? `, ${slots.join(", ")}` : ", no slot's word changed");
}

function describeInvoke(invoked, list) {
  list.replaceChildren();
  tell(list, `invoke, run ${invoked.number} on this invoker:`, { kind: "invoke" });
  for (const call of invoked.calls) {
    tell(list, `${call.command} ran and called ${call.call}; its receiver, ${call.receiver}, printed ` +
               `"${call.printed}"`,
         { kind: "call", name: call.command, printed: call.printed });
  }
  for (const slot of invoked.slots) {
    tell(list, `cmds[${slot.slot}] (${slot.holds}): ${slot.what}`, { kind: "slot", slot: slot.slot, what: slot.what });
  }
  tell(list, invoked.inSlotOrder ? "the commands ran in the order of their slots"
                                 : "the commands did NOT run in the order of their slots",
       { kind: "order", inOrder: invoked.inSlotOrder });
}

function describeRun(ran) {
  const said = [ran.run];
  if (!ran.kept) said.push("not kept");
  if (ran.droppedOut !== "") said.push(`the history was full: the oldest entry, ${ran.droppedOut}, dropped out`);
  if (ran.redoLost > 0) said.push(`the ${ran.redoLost} undone run${ran.redoLost > 1 ? "s" : ""} can no longer be redone`);
  return said.join(": ");
}

async function start() {
  const live = await commandsLive();
  const session = new live.Session();
  // For the browser's console, and the page's test: the module and its session.
  window.commandsPage = { live, session };
  const state = () => drawState(JSON.parse(session.state()));
  const counted = (action) => () => {
    action();
    state();
    document.body.dataset.actions = Number(document.body.dataset.actions) + 1;
  };
  for (const button of document.querySelectorAll("button[data-kind]")) {
    button.addEventListener("click", counted(() => {
      const added = JSON.parse(session.add(button.dataset.kind));
      tell(byId("add-log"), describeAdd(added), { kind: "add", name: added.command, taken: added.taken },
           added.gloss);
    }));
  }
  byId("invoke").addEventListener("click", counted(() => {
    describeInvoke(JSON.parse(session.invoke()), byId("invoke-trace"));
  }));
  byId("new-invoker").addEventListener("click", counted(() => {
    const made = JSON.parse(session.newInvoker());
    const slots = made.slots.map((slot) => `cmds[${slot.slot}] ${slot.holds}`).join(", ");
    byId("add-log").replaceChildren(make("li", `a new invoker: numCmds ${made.numCmds}, ${slots}`, { kind: "new" }));
    byId("invoke-trace").replaceChildren();
  }));
  const undoLog = byId("undo-log");
  // The row the undo program prints after each step: the tally and the counts.
  const counts = () => {
    const history = JSON.parse(session.state()).history;
    return `tally ${history.tally}, to undo ${history.toUndo}, to redo ${history.toRedo}`;
  };
  for (const button of document.querySelectorAll("button[data-run]")) {
    button.addEventListener("click", counted(() => {
      const ran = JSON.parse(session.run(button.dataset.run));
      for (const line of ran.printed) tell(undoLog, `it printed: ${line}`, { kind: "print", name: line, printed: line });
      tell(undoLog, `${describeRun(ran)}; now ${counts()}`, { kind: "step" }, ran.gloss);
    }));
  }
  byId("undo").addEventListener("click", counted(() => {
    const said = JSON.parse(session.undo()).done ? "undo" : "undo: nothing to undo";
    tell(undoLog, `${said}; now ${counts()}`, { kind: "step" });
  }));
  byId("redo").addEventListener("click", counted(() => {
    const said = JSON.parse(session.redo()).done ? "redo" : "redo: nothing to redo";
    tell(undoLog, `${said}; now ${counts()}`, { kind: "step" });
  }));
  byId("run-nested").addEventListener("click", counted(() => {
    const lines = session.runNested().split("\n").filter((line) => line !== "").map((line) => {
      const [depth, kind, ...what] = line.split("\t");
      return { depth: Number(depth), kind, what: what.join("\t") };
    });
    byId("macro-trace").replaceChildren(...lines.map((event) => {
      const text = event.kind === "print" ? `the receiver printed: ${event.what}`
        : event.kind === "call" ? `${event.what}.execute()` : `${event.what} returns`;
      const li = make("li", text, { depth: event.depth, kind: event.kind, name: event.what });
      if (event.kind === "print") li.className = "printed";
      li.style.paddingLeft = `${event.depth * 1.2}em`;
      return li;
    }));
  }));
  state();

  for (const name of JSON.parse(live.programs())) {
    const { status, printed } = JSON.parse(live.runProgram(name));
    const box = make("div");
    const about = make("p", aboutPrograms[name] || "");
    about.id = `about-${name}`;
    box.append(make("h3", name), about);
    const text = make("pre", printed, { status });
    text.id = `program-${name}`;
    text.tabIndex = 0;
    text.setAttribute("aria-label", `what ${name} printed`);
    box.append(text, make("p", `${name}'s main returned ${status}.`));
    byId("programs").append(box);
  }
  document.body.dataset.ready = "yes";
}

start().catch((error) => {
  document.body.dataset.ready = "failed";
  console.error(error);
});
