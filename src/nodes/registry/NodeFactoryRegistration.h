#pragma once

namespace core {

class BrowserContext;
class NodeFactoryBase;

// Stores the factory in the browser context's NodeTable at its type number. Without a context
// or table nothing is registered.
void RegisterNodeFactory(BrowserContext* browser, NodeFactoryBase* factory);

// Empties the NodeTable slot of that number, whichever factory it holds.
void UnregisterNodeFactory(BrowserContext* browser, int typeNumber);

} // namespace core
