print('first read');
function initialize() { print('first runs'); }
