-- Tessellon's demo database: a small Oracle-style schema of departments, employees, salary
-- grades, projects and their weekly hours, an audit log, and a notes table whose name holds a
-- single quote. Types are declared as Oracle would have them, so that the dictionary views show
-- NUMBER, VARCHAR2 and DATE. The loader wraps this script in one transaction with foreign keys on.

CREATE TABLE DEPT (
    DEPTNO NUMBER(2)    CONSTRAINT PK_DEPT PRIMARY KEY,
    DNAME  VARCHAR2(14) NOT NULL CONSTRAINT UK_DEPT_DNAME UNIQUE,
    LOC    VARCHAR2(13)
);

CREATE TABLE EMP (
    EMPNO    NUMBER(4)    CONSTRAINT PK_EMP PRIMARY KEY,
    ENAME    VARCHAR2(10) NOT NULL,
    JOB      VARCHAR2(9),
    MGR      NUMBER(4)    CONSTRAINT FK_EMP_MGR REFERENCES EMP (EMPNO),
    HIREDATE DATE,
    SAL      NUMBER(7,2)  CHECK (SAL > 0),
    COMM     NUMBER(7,2),
    DEPTNO   NUMBER(2),
    CONSTRAINT FK_EMP_DEPT FOREIGN KEY (DEPTNO) REFERENCES DEPT (DEPTNO),
    CONSTRAINT CK_EMP_COMM CHECK (COMM IS NULL OR COMM >= 0)
);
CREATE INDEX EMP_DEPTNO_IX ON EMP (DEPTNO);
CREATE INDEX EMP_MGR_IX ON EMP (MGR);
CREATE UNIQUE INDEX EMP_ENAME_UX ON EMP (ENAME);

CREATE TABLE SALGRADE (
    GRADE NUMBER PRIMARY KEY,
    LOSAL NUMBER,
    HISAL NUMBER,
    CHECK (LOSAL <= HISAL)
);

CREATE TABLE BONUS (
    ENAME VARCHAR2(10),
    JOB   VARCHAR2(9),
    SAL   NUMBER,
    COMM  NUMBER
);

CREATE TABLE PROJECT (
    PROJNO     NUMBER(4)     CONSTRAINT PK_PROJECT PRIMARY KEY,
    CODE       CHAR(6)       NOT NULL UNIQUE,
    TITLE      NVARCHAR2(40) NOT NULL,
    DEPTNO     NUMBER(2)     REFERENCES DEPT (DEPTNO) ON DELETE SET NULL,
    LEADER     NUMBER(4)     CONSTRAINT FK_PROJECT_LEADER REFERENCES EMP,
    BUDGET     NUMBER(12,2),
    START_DATE DATE          NOT NULL,
    END_DATE   DATE,
    CONSTRAINT CK_PROJECT_DATES CHECK (END_DATE IS NULL OR END_DATE >= START_DATE)
);

CREATE TABLE PROJECT_ASSIGNMENT (
    PROJNO     NUMBER(4)   NOT NULL,
    EMPNO      NUMBER(4)   NOT NULL,
    WEEK_START DATE        NOT NULL,
    HOURS      NUMBER(4,1) DEFAULT 0 CHECK (HOURS BETWEEN 0 AND 60),
    CONSTRAINT PK_PROJECT_ASSIGNMENT PRIMARY KEY (PROJNO, EMPNO, WEEK_START),
    CONSTRAINT FK_ASSIGNMENT_PROJECT FOREIGN KEY (PROJNO) REFERENCES PROJECT ON DELETE CASCADE,
    FOREIGN KEY (EMPNO) REFERENCES EMP (EMPNO) ON DELETE CASCADE
);
CREATE INDEX ASSIGNMENT_EMP_WEEK_IX ON PROJECT_ASSIGNMENT (EMPNO, WEEK_START);

CREATE TABLE AUDIT_LOG (
    LOG_ID     INTEGER PRIMARY KEY,
    TABLE_NAME VARCHAR2(30) NOT NULL,
    ACTION     CHAR(1)      NOT NULL CONSTRAINT CK_AUDIT_LOG_ACTION CHECK (ACTION IN ('I', 'U', 'D')),
    KEY_VALUE  VARCHAR2(40),
    DETAILS    CLOB,
    CHANGED_AT TIMESTAMP    DEFAULT CURRENT_TIMESTAMP,
    CHANGED_BY VARCHAR2(30)
);
CREATE INDEX AUDIT_LOG_TABLE_IX ON AUDIT_LOG (TABLE_NAME, CHANGED_AT);

CREATE TABLE "O'NEIL_NOTES" (
    NOTE_ID    INTEGER       CONSTRAINT "PK_O'NEIL_NOTES" PRIMARY KEY,
    EMPNO      NUMBER(4)     NOT NULL REFERENCES EMP (EMPNO) ON DELETE CASCADE,
    WRITTEN_ON DATE          DEFAULT CURRENT_DATE,
    NOTE_TEXT  VARCHAR2(400) NOT NULL,
    CHECK (length(NOTE_TEXT) <= 400)
);
CREATE INDEX "O'NEIL_NOTES_EMP_IX" ON "O'NEIL_NOTES" (EMPNO);

-- The explain-plan table as the program creates it on an Oracle schema, so that it is already
-- here and the browser's filter on it has something to filter.
CREATE TABLE PLAN_TABLE ( statement_id    varchar2(30), timestamp       date, remarks         varchar2(80), operation       varchar2(30), options         varchar2(30), object_node     varchar2(128), object_owner    varchar2(30), object_name     varchar2(30), object_instance numeric, object_type     varchar2(30), optimizer       varchar2(255), search_columns  number, id      numeric, parent_id   numeric, position    numeric, cost        numeric, cardinality numeric, bytes       numeric, other_tag       varchar2(255), partition_start varchar2(255), partition_stop  varchar2(255), partition_id    numeric, other       long, distribution    varchar2(30));

INSERT INTO DEPT (DEPTNO, DNAME, LOC) VALUES
    (10, 'ACCOUNTING', 'NEW YORK'),
    (20, 'RESEARCH', 'DALLAS'),
    (30, 'SALES', 'CHICAGO'),
    (40, 'OPERATIONS', 'BOSTON');

-- Managers before the people who report to them, so every MGR exists when its row goes in.
INSERT INTO EMP (EMPNO, ENAME, JOB, MGR, HIREDATE, SAL, COMM, DEPTNO) VALUES
    (7839, 'KING', 'PRESIDENT', NULL, '1981-11-17', 5000, NULL, 10),
    (7566, 'JONES', 'MANAGER', 7839, '1981-04-02', 2975, NULL, 20),
    (7698, 'BLAKE', 'MANAGER', 7839, '1981-05-01', 2850, NULL, 30),
    (7782, 'CLARK', 'MANAGER', 7839, '1981-06-09', 2450, NULL, 10),
    (7788, 'SCOTT', 'ANALYST', 7566, '1982-12-09', 3000, NULL, 20),
    (7902, 'FORD', 'ANALYST', 7566, '1981-12-03', 3000, NULL, 20),
    (7369, 'SMITH', 'CLERK', 7902, '1980-12-17', 800, NULL, 20),
    (7499, 'ALLEN', 'SALESMAN', 7698, '1981-02-20', 1600, 300, 30),
    (7521, 'WARD', 'SALESMAN', 7698, '1981-02-22 14:30:00', 1250, 500, 30),
    (7654, 'MARTIN', 'SALESMAN', 7698, '1981-09-28', 1250, 1400, 30),
    (7844, 'TURNER', 'SALESMAN', 7698, '1981-09-08', 1500, 0, 30),
    (7876, 'ADAMS', 'CLERK', 7788, '1983-01-12', 1100, NULL, 20),
    (7900, 'JAMES', 'CLERK', 7698, '1981-12-03', 950, NULL, 30),
    (7934, 'MILLER', 'CLERK', 7782, '1982-01-23', 1300.5, NULL, 10);

INSERT INTO SALGRADE (GRADE, LOSAL, HISAL) VALUES
    (1, 700, 1200),
    (2, 1201, 1400),
    (3, 1401, 2000),
    (4, 2001, 3000),
    (5, 3001, 9999);

INSERT INTO PROJECT (PROJNO, CODE, TITLE, DEPTNO, LEADER, BUDGET, START_DATE, END_DATE) VALUES
    (1001, 'LEDGER', 'General ledger rewrite', 10, 7782, 125000, '1982-01-04', '1982-06-30'),
    (1002, 'PAYROL', 'Payroll, pensions & tax', 10, 7934, 48250.75, '1982-01-11', NULL),
    (1003, 'SONAR', 'Sonar signal research', 20, 7566, 310000, '1982-01-04', '1983-12-31'),
    (1004, 'ALLOYS', 'Lightweight alloys', 20, 7902, 87500.5, '1982-02-01', NULL),
    (1005, 'ZURICH', 'Zürich office move', 40, NULL, 19999.99, '1982-03-01', '1982-03-31'),
    (1006, 'CAFE', 'Café & canteen refit', 40, NULL, 7250, '1982-01-18', '1982-02-12'),
    (1007, 'CATLOG', 'Spring catalogue "Blue Line"', 30, 7698, 15000, '1982-01-04', '1982-04-30'),
    (1008, 'DEALER', 'Dealer network, Midwest', 30, 7499, 64000, '1982-02-15', NULL),
    (1009, 'TRAIN', 'Sales training', 30, 7844, 3200.25, '1982-01-25', '1982-02-26'),
    (1010, 'AUDIT', 'Year-end audit', 10, 7839, 0.1, '1982-03-15', NULL),
    (1011, 'LABS', 'Laboratory upgrade', 20, 7788, 99000, '1982-02-08', '1982-09-30'),
    (1012, 'ARCHIV', 'Archive digitisation', NULL, NULL, NULL, '1982-03-22', NULL);

-- Fifteen weeks of hours: every employee once a week, on a project that rotates.
INSERT INTO PROJECT_ASSIGNMENT (PROJNO, EMPNO, WEEK_START, HOURS)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 209),
     staff(EMPNO, k) AS (SELECT EMPNO, row_number() OVER (ORDER BY EMPNO) - 1 FROM EMP)
SELECT 1001 + (n.i * 7 + n.i / 14) % 12,
       staff.EMPNO,
       date('1982-01-04', '+' || (7 * (n.i / 14)) || ' days'),
       ((n.i * 37) % 81) / 2.0
FROM n JOIN staff ON staff.k = n.i % 14;

-- History written before the triggers exist, so the file is the same on every build.
INSERT INTO AUDIT_LOG (TABLE_NAME, ACTION, KEY_VALUE, DETAILS, CHANGED_AT, CHANGED_BY)
SELECT 'EMP', 'I', EMPNO, 'Hired as ' || JOB,
       CASE WHEN EMPNO = 7499 THEN '1981-02-20 14:30:00' ELSE date(HIREDATE) || ' 09:00:00' END,
       'PERSONNEL'
FROM EMP
ORDER BY HIREDATE, EMPNO;
INSERT INTO AUDIT_LOG (TABLE_NAME, ACTION, KEY_VALUE, DETAILS, CHANGED_AT, CHANGED_BY) VALUES
    ('EMP', 'U', '7369', 'SAL 750 -> 800', '1981-06-30 17:05:12', 'PAYROLL'),
    ('EMP', 'U', '7900', 'SAL 900 -> 950', '1982-06-30 17:05:12', 'PAYROLL'),
    ('EMP', 'U', '7934', 'SAL 1300 -> 1300.5', '1982-07-01 08:00:00', 'PAYROLL'),
    ('DEPT', 'I', '40', 'OPERATIONS, BOSTON', '1980-01-01 00:00:00', 'SETUP'),
    ('PROJECT_ASSIGNMENT', 'D', '1006/7900/1982-01-18', '12 hours', '1982-01-22 16:45:00', 'JAMES'),
    ('PROJECT', 'U', '1010', NULL, '1982-03-15 12:00:00', NULL);

INSERT INTO "O'NEIL_NOTES" (NOTE_ID, EMPNO, WRITTEN_ON, NOTE_TEXT) VALUES
    (1, 7499, '1981-02-20', 'First day: desk, phone, keys.'),
    (2, 7499, '1981-02-20 14:30:00', 'Asked about the "Blue Line" catalogue, and about commission.'),
    (3, 7566, '1981-05-04', 'Prefers the name ''Jonesy'' - don''t.'),
    (4, 7902, '1982-01-11', 'Two lines:
first, then second.'),
    (5, 7788, '1983-01-03', 'Windows line break:' || char(13, 10) || 'done.'),
    (6, 7839, '1982-03-01', 'Zürich trip: Café Odeon, €120, Smørrebrød for lunch.'),
    (7, 7844, NULL, '日本語のメモ'),
    (8, 7654, '1981-10-01', '   leading and trailing blanks   ');

CREATE VIEW EMP_DETAILS AS
SELECT e.EMPNO, e.ENAME, e.JOB, m.ENAME AS MANAGER, e.HIREDATE, e.SAL, e.COMM, d.DNAME, d.LOC
FROM EMP e
LEFT JOIN EMP m ON m.EMPNO = e.MGR
LEFT JOIN DEPT d ON d.DEPTNO = e.DEPTNO;

CREATE VIEW DEPT_SALARIES AS
SELECT d.DEPTNO, d.DNAME, count(e.EMPNO) AS HEADCOUNT, sum(e.SAL) AS TOTAL_SAL,
       round(avg(e.SAL), 2) AS AVG_SAL
FROM DEPT d
LEFT JOIN EMP e ON e.DEPTNO = d.DEPTNO
GROUP BY d.DEPTNO, d.DNAME;

CREATE VIEW EMP_GRADES AS
SELECT e.EMPNO, e.ENAME, e.SAL, s.GRADE
FROM EMP e
JOIN SALGRADE s ON e.SAL BETWEEN s.LOSAL AND s.HISAL;

CREATE TRIGGER EMP_SAL_AUDIT AFTER UPDATE OF SAL ON EMP
FOR EACH ROW WHEN NEW.SAL IS NOT OLD.SAL
BEGIN
    INSERT INTO AUDIT_LOG (TABLE_NAME, ACTION, KEY_VALUE, DETAILS, CHANGED_AT)
    VALUES ('EMP', 'U', NEW.EMPNO, 'SAL ' || OLD.SAL || ' -> ' || NEW.SAL, CURRENT_TIMESTAMP);
END;

CREATE TRIGGER ASSIGNMENT_DELETE_AUDIT AFTER DELETE ON PROJECT_ASSIGNMENT
BEGIN
    INSERT INTO AUDIT_LOG (TABLE_NAME, ACTION, KEY_VALUE, DETAILS, CHANGED_AT)
    VALUES ('PROJECT_ASSIGNMENT', 'D', OLD.PROJNO || '/' || OLD.EMPNO || '/' || OLD.WEEK_START,
            OLD.HOURS || ' hours', CURRENT_TIMESTAMP);
END;

CREATE TRIGGER "O'NEIL_NOTES_CHECK" BEFORE INSERT ON "O'NEIL_NOTES"
FOR EACH ROW WHEN trim(NEW.NOTE_TEXT) = ''
BEGIN
    SELECT RAISE(ABORT, 'A note needs some text');
END;
